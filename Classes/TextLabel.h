// Adds an "Arial" TTF label laid out like every other element: at a position in points, anchored, scaled sx by sy.
#pragma once

#include <string>

#include "Layout.h"
#include "sprig/Label.h"

namespace kelvo {

inline sprig::Label* addTextLabel(const Layout& L, sprig::Node* parent, const std::string& text, float fontSize,
                                  sprig::Vec2 pos, sprig::Vec2 anchor, int z, float scale = 1.0f)
{
    sprig::Label* label = sprig::Label::create(text, "Arial", fontSize);
    label->setPosition(pos);
    label->setAnchorPoint(anchor);
    label->setScaleX(L.sx * scale);
    label->setScaleY(L.sy * scale);
    parent->addChild(label, z);
    return label;
}

} // namespace kelvo
