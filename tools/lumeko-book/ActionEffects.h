#pragma once

#include <string>
#include <vector>

class ActionProperties;

// What the player does with an action of each kind, as far as the checker's rules need it: what
// the action may change on its target (so that a rule does not call an element fixed that an
// action can move, fade or reorder), and whether its end sets the target's next state.
class ActionEffects {
  public:
    enum Effect : unsigned {
        kNone = 0,
        // Position, size, turn or picture: where the element is and what area it covers.
        kGeometry = 1u << 0,
        // Whether it is seen at all: opacity or visibility.
        kVisibility = 1u << 1,
        // Its place among the page's touch targets and drawings.
        kDepth = 1u << 2,
    };

    // What an action of `type` may change on its target (the dragging element, for drags).
    static unsigned effectsOf(int type);
    // Whether the action's end can set its target's next state: the player builds nothing for a
    // page change or an unknown kind, never runs drags through the action runner, and an action
    // repeated forever never ends.
    static bool setsNextState(const ActionProperties& action);
    // Whether the action shows a target that was drawn at opacity 0 (a fade to an opacity above 0).
    static bool showsTarget(const ActionProperties& action);
    // Drag and constraint drag: the touch's moves drive them, whatever trigger the document wrote.
    static bool isDrag(int type);

    // The pictures an animation action loads, named as the book writes them: one sheet in books
    // of version 2 and later, else its numbered frames ("PREFIXn.png", as many as the player
    // plays); none when its frames are cells of its element's own picture.
    struct AnimationPictures {
        bool sheet = false;
        std::vector<std::string> names;
    };
    static AnimationPictures animationPictures(const ActionProperties& action, float bookVersion);
};
