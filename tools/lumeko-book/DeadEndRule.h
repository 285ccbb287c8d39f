#pragma once

struct PageCheck;

// Dead ends of a page's state chains: states that actions wait for and that no action that can
// run ever sets ("unreachable-state"), and actions that can never fire for a reason of their own
// ("never-fires": an element whose actions the player never runs, a trigger that never comes to
// the element, states that cannot hold when the trigger comes). An action that waits for a state
// never reached is told of once, in that state's line; one on an element that never gets a touch
// is the touch rule's.
class DeadEndRule {
  public:
    static void check(PageCheck& page);

  private:
    static void checkStates(PageCheck& page, int element);
    static void checkActions(PageCheck& page);
};
