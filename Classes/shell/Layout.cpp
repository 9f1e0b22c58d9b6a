// Layout: the shared recipe for placing a screen's or dialog's content in the 480 x 800 design space.
#include "shell/Layout.h"

#include <algorithm>

#include "services/GameManager.h"
#include "play/PlayRules.h"
#include "shell/Tags.h"
#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Label.h"
#include "sprig/Menu.h"
#include "sprig/Sprite.h"

namespace kelvo {

// Fits content designed for one size to the visible screen by scaling width and height separately.
// The builders create a node, stretch it by the two factors and, except for menu items, add it to
// the given parent. Some take finished positions and others take design coordinates, so check
// which before passing numbers. The motion helpers only build actions, with distances in design
// units, and the caller runs them on a node.
Layout Layout::fromVisibleSize() { return fromVisibleSize(480.0f, 800.0f); }

// A visible size of 720 x 1200 against 480 x 800 gives 1.5 on both axes; 960 x 800 gives 2 and 1,
// so content is stretched rather than letterboxed.
Layout Layout::fromVisibleSize(float designWidth, float designHeight) {
    const sprig::Size size = sprig::Director::getInstance().getVisibleSize();
    return Layout(size.width / designWidth, size.height / designHeight, size.width, size.height);
}

std::string Layout::localised(const std::string& name) { return GameManager::instance()->createResourceFileName(name); }

sprig::Sprite* Layout::addSprite(sprig::Node* parent, const std::string& file, sprig::Vec2 pos, sprig::Vec2 anchor,
                                 int z, int tag, float scale) const {
    sprig::Sprite* sprite = sprig::Sprite::create(file);
    // The position is used as passed, unlike in createSubSprite; only the size is scaled, with the
    // extra factor on top of the screen's.
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    sprite->setScaleX(sx * scale);
    sprite->setScaleY(sy * scale);
    // Here -1 stands for no tag.
    if (tag != -1)
        parent->addChild(sprite, z, tag);
    else
        parent->addChild(sprite, z);
    return sprite;
}

sprig::Sprite* Layout::addLocalisedSprite(sprig::Node* parent, const std::string& file, sprig::Vec2 pos,
                                          sprig::Vec2 anchor, int z, int tag) const {
    return addSprite(parent, localised(file), pos, anchor, z, tag);
}

void Layout::createSubSprite(sprig::Node* target, const std::string& file, float x, float y, float ax, float ay,
                             float offX, float offY) const {
    sprig::Sprite* sprite = sprig::Sprite::create(file);
    // Only x and y are design units; the offset is added unscaled. With x 100, a factor of 1.5 and
    // an offset of 20, the sprite lands at 170.
    sprite->setPosition(offX + x * sx, offY + y * sy);
    sprite->setAnchorPoint({ax, ay});
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    target->addChild(sprite, 0);
}

sprig::MenuItemImage* Layout::item(const std::string& normal, const std::string& pressed, sprig::Vec2 pos,
                                   sprig::Vec2 anchor, std::function<void(sprig::Ref*)> handler, int tag,
                                   float scale) const {
    // The item is returned without a parent, so the caller has to put it into a menu.
    sprig::MenuItemImage* it = sprig::MenuItemImage::create(normal, pressed, std::move(handler));
    it->setPosition(pos);
    it->setAnchorPoint(anchor);
    it->setScaleX(sx * scale);
    it->setScaleY(sy * scale);
    if (tag != -1) it->setTag(tag);
    return it;
}

sprig::MenuItemImage* Layout::localisedItem(const std::string& normal, const std::string& pressed, sprig::Vec2 pos,
                                            sprig::Vec2 anchor, std::function<void(sprig::Ref*)> handler,
                                            int tag) const {
    return item(localised(normal), localised(pressed), pos, anchor, std::move(handler), tag);
}

sprig::MenuItemImage* Layout::closeItem(sprig::Vec2 pos, sprig::Vec2 anchor,
                                        std::function<void(sprig::Ref*)> handler) const {
    return item("images/gb.png", "images/gb.png", pos, anchor, std::move(handler));
}

sprig::Label* Layout::addLabel(sprig::Node* parent, const std::string& text, float fontSize, sprig::Vec2 pos,
                               sprig::Vec2 anchor, int z, float scale) const {
    sprig::Label* label = sprig::Label::create(text, "Arial", fontSize);
    label->setPosition(pos);
    label->setAnchorPoint(anchor);
    label->setScaleX(sx * scale);
    label->setScaleY(sy * scale);
    parent->addChild(label, z);
    return label;
}

sprig::Rect Layout::digitRect(int digit, const DigitStrip& strip) {
    const int d = std::clamp(digit, 0, 9);  // never a rectangle outside the strip
    // Digits sit side by side in equal cells from 0: with cells 20 wide, digit 3 starts at 60.
    return {static_cast<float>(d) * strip.w, 0.0f, strip.w, strip.h};
}

sprig::SpriteBatch* Layout::addStripHolder(sprig::Node* parent, const DigitStrip& strip) {
    sprig::SpriteBatch* holder = sprig::SpriteBatch::create(strip.file);
    // The tag lets the holder be found again among the parent's children, for a later addNumber.
    parent->addChild(holder, 0, tags::kStripHolder);
    return holder;
}

void Layout::addNumber(sprig::Node* parent, sprig::SpriteBatch* holder, const DigitStrip& strip, int number,
                       float centreX, float y, int z) const {
    const std::vector<int> digits = playrules::levelDigits(number);
    const std::vector<float> xs = playrules::digitXs(static_cast<int>(digits.size()), centreX);
    // Digits and x positions are matched by index, so digitXs must give one x for each digit.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        sprig::Sprite* digit = sprig::Sprite::createWithTexture(holder->getTexture(), digitRect(digits[i], strip));
        digit->setPosition(at(xs[i], y));
        digit->setAnchorPoint({0.5f, 0.5f});
        digit->setScaleX(sx);
        digit->setScaleY(sy);
        // The digits borrow only the holder's texture and become children of the parent, so z
        // orders them among the parent's other children.
        parent->addChild(digit, z);
    }
}

static sprig::Action* bounceAfter(sprig::Action* first, float step) {
    // The jump has no displacement, so the node hops 10 points, unscaled, and lands where the
    // first action left it. It lasts one more step, making the whole action twice as long as step.
    return sprig::Sequence::create({first, sprig::JumpBy::create(step, {0.0f, 0.0f}, 10.0f, 1)});
}

sprig::Action* Layout::drop(float D, float step) const {
    // MoveTo is absolute: the node ends at x 0 and y -D * sy wherever it started. For levelEndDrop
    // with a factor of 1.5 that is y -1065, reached after 0.48 of its 0.96 seconds.
    return bounceAfter(sprig::MoveTo::create(step, {0.0f, -D * sy}), step);
}

sprig::Action* Layout::dropToCentre(float k, float step) const {
    // The drop covers half the screen height less k scaled: with H 1200, k 100 and a factor of 1.5
    // the node ends at y -450.
    return bounceAfter(sprig::MoveTo::create(step, {0.0f, -(H / 2.0f - k * sy)}), step);
}

sprig::Action* Layout::levelEndDrop() const { return drop(710.0f, 0.48f); }

// This one is relative, so running it twice moves the node twice as far, whereas repeating drop
// ends at the same place.
sprig::Action* Layout::dropBy(float D) const { return bounceAfter(sprig::MoveBy::create(0.2f, {0.0f, -D * sy}), 0.2f); }

sprig::Action* Layout::slide(float D, float duration) const {
    // Relative and without a bounce; a positive D moves right, a negative one left.
    return sprig::Sequence::create({sprig::MoveBy::create(duration, {D * sx, 0.0f})});
}

sprig::Action* Layout::rise(float D, float duration) const {
    // A positive D moves up here, the opposite of the drops.
    return sprig::Sequence::create({sprig::MoveBy::create(duration, {0.0f, D * sy})});
}

}  // namespace kelvo
