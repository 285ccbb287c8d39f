/*
 * Keeps a short list of recent offers, newest first, in which a repeat moves its line to the
 * front.
 */
#include "hosts/desktop/TriggerLog.h"

#include <algorithm>

void TriggerLog::offered(int tag, int trigger, bool started, int matched, double now) {
    Offer offer{tag, trigger, started, matched, now, 1};
    // The matched count is not compared; the renewed line takes the latest one. A faded line is
    // not renewed, so its count starts again at 1.
    auto same = std::find_if(m_offers.begin(), m_offers.end(), [&](const Offer& o) {
        return o.tag == tag && o.trigger == trigger && o.started == started && strength(o, now) > 0;
    });
    if (same != m_offers.end()) {
        offer.repeats = same->repeats + 1;
        m_offers.erase(same);
    }
    m_offers.insert(m_offers.begin(), offer);
    if (m_offers.size() > kMostOffers) m_offers.resize(kMostOffers);
}

std::vector<TriggerLog::Offer> TriggerLog::recent(double now) const {
    std::vector<Offer> live;
    for (const Offer& offer : m_offers)
        if (strength(offer, now) > 0) live.push_back(offer);
    return live;
}

float TriggerLog::strength(const Offer& offer, double now) {
    const double age = now - offer.time;
    if (age < 0) return 1;
    // An offer 0.25 s old has strength 0.75.
    return static_cast<float>(std::max(0.0, 1 - age / kFadeSeconds));
}
