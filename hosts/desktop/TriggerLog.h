#pragma once

#include <cstddef>
#include <vector>

// The triggers offered to the page's objects lately, newest first, as the inspector shows them:
// which object, which trigger, whether it started something, and when (seconds of the book's
// time). An offer fades out over a second; the same offer made again (a finger moving over an
// object every frame) renews its line instead of adding one.
class TriggerLog {
  public:
    static constexpr double kFadeSeconds = 1.0;
    // Lines kept at most.
    static constexpr size_t kMostOffers = 10;

    struct Offer {
        int tag = 0;
        int trigger = 0;
        bool started = false;
        // Actions of the object that answered it.
        int matched = 0;
        double time = 0;
        // How many times it came since its line appeared.
        int repeats = 1;
    };

    void offered(int tag, int trigger, bool started, int matched, double now);
    // The offers not yet faded out at `now`, newest first.
    std::vector<Offer> recent(double now) const;
    // 1 when just offered, down to 0 a fade later.
    static float strength(const Offer& offer, double now);
    void clear() { m_offers.clear(); }

  private:
    std::vector<Offer> m_offers;
};
