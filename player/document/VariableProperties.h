#pragma once

#include "player/document/LumekoObjectProperties.h"

// A variable of the document; it carries nothing the player uses.
class VariableProperties : public LumekoObjectProperties {
  public:
    // A variable holds no children: the child is deleted.
    void addChildObjectProperties(LumekoObjectProperties* child) override { delete child; }
};
