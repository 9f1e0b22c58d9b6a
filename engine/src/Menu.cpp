// Menus and menu items: touch tracking, pressed pictures, toggles.
#include "sprig/Menu.h"

#include <algorithm>

#include "sprig/Director.h"
#include "sprig/Json.h"
#include "sprig/Log.h"
#include "sprig/Sprite.h"

namespace sprig {

// ---- MenuItem ----

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

// The base item has no picture and sets no size here; it reacts to touches only where its world
// box covers them.
MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = makeAutoreleased<MenuItem>();
    item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init() { return true; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);        // the handler may remove the item or its whole menu
    MenuCallback callback = callback_;  // ...or replace its own handler
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

Rect MenuItem::rectInWorld() const { return worldBoundingBox(); }

void MenuItem::describe(JsonWriter& out) const {
    Node::describe(out);
    out.field("enabled", enabled_);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, MenuCallback callback) {
    return create(normal, pressed, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, Node* disabled, MenuCallback callback) {
    auto* item = new MenuItemSprite();
    item->initWithNodes(normal, pressed, disabled, std::move(callback));
    item->autorelease();
    return item;
}

// The normal picture alone sets the item's size, and with it the touch area; any of the three may
// be null.
bool MenuItemSprite::initWithNodes(Node* normal, Node* pressed, Node* disabled, MenuCallback callback) {
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(pressed);
    replaceImage(disabled_, disabled);
    return true;
}

// slot is a reference to one of the three picture members, so the assignment below changes the
// item itself.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this, setting the same picture again would remove it with cleanup just before adding
    // it back.
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // The pictures fill the item from its lower-left corner; which one shows is decided by updateImages.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    // Run even when image is null, so that the fallback picture appears once the old one is gone.
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Clearing the normal picture keeps the previous size.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(pressed_, image); }

void MenuItemSprite::updateImages() {
    // Exactly one picture shows: disabled > pressed > normal, falling back to normal when one is missing.
    Node* shown = normal_;
    // A disabled item without a disabled picture falls through to the normal one, even while
    // selected, since the pressed case requires enabled_.
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && pressed_) {
        shown = pressed_;
    }
    for (Node* n : {normal_, pressed_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& pressedPath,
                                     MenuCallback callback) {
    return create(normalPath, pressedPath, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& pressedPath,
                                     const std::string& disabledPath, MenuCallback callback) {
    auto* item = new MenuItemImage();
    Sprite* normal = Sprite::create(normalPath);
    // An empty path means no such picture, and updateImages then falls back to the normal one.
    Sprite* pressed = pressedPath.empty() ? nullptr : Sprite::create(pressedPath);
    Sprite* disabled = disabledPath.empty() ? nullptr : Sprite::create(disabledPath);
    item->initWithNodes(normal, pressed, disabled, std::move(callback));
    item->autorelease();
    return item;
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, std::initializer_list<MenuItem*> items) {
    return create(std::move(callback), std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    t->setCallback(std::move(callback));
    for (MenuItem* item : items) t->addSubItem(item);
    t->setSelectedIndex(0);
    t->autorelease();
    return t;
}

// Balances the retain in addSubItem for each item, shown or not.
MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : items_) item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // Only the shown item is a child of the toggle, so the others need this reference to stay
    // alive.
    item->retain();
    items_.push_back(item);
    // The first item is shown at once and gives the toggle its size.
    if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return index_ < items_.size() ? items_[index_] : nullptr; }

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (items_.empty()) {
        index_ = 0;
        return;
    }
    if (index >= items_.size()) {
        log("MenuItemToggle: index %u out of range (%zu items); kept %u", index, items_.size(), index_);
        return;
    }
    // Removed without cleanup, as the item may be shown again; the reference held in items_ keeps
    // it alive meanwhile.
    if (MenuItem* old = getSelectedItem(); old && old->getParent() == this) removeChild(old, false);
    index_ = index;
    MenuItem* item = items_[index_];
    const Size s = item->getContentSize();
    setContentSize(s);
    // Menu items have their anchor in the middle, so half the size makes the item cover the toggle
    // exactly: a 100 by 40 item goes to (50, 20).
    item->setPosition(s.width / 2, s.height / 2);
    if (!item->getParent()) addChild(item);
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Steps before the callback, so the handler already sees the new index. With three items,
    // index 2 goes to (2 + 1) % 3 = 0. The toggle steps even when it has no callback.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    // Runs the toggle's own callback; those of the items inside are not called.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Passed on because the item inside, not the toggle, holds the pictures.
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are updated as well, so whichever is shown next has the matching state.
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

void MenuItemToggle::describe(JsonWriter& out) const {
    MenuItem::describe(out);
    out.field("selected_index", index_);
}

// ---- Menu ----

Menu::Menu() { setTouchEnabled(true); }

Menu* Menu::create() { return makeAutoreleased<Menu>(); }

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    Layer::init();
    // Puts the menu's origin at that of its parent.
    setPosition(0, 0);
    return true;
}

// Disabling drops the pressed item but leaves tracking_ set: the touch still belongs to the menu
// until it ends or is cancelled. If the menu is enabled again before that, a move can pick an item
// anew.
void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && tracked_) {
        tracked_->unselected();
        tracked_.reset();
    }
}

// Replaces the layer's sign-up with the menu's own priority; the base onEnter and onExit still
// decide when it is in force.
void Menu::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // Drawn last = on top: the topmost enabled, visible item under the finger.
    const auto& kids = getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Children that are not menu items are passed over and do not block an item beneath them.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rectInWorld().contains(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // One touch at a time: while one is tracked, a second finger is declined.
    if (!enabled_ || tracking_ || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    trackedTouch_ = touch->getId();
    // The RefPtr keeps the item alive while the finger is down.
    tracked_.reset(item);
    item->selected();
    return true;
}

// The finger may slide off an item, which leaves nothing tracked, and onto another one, which then
// becomes the pressed item. Other fingers are ignored by their id.
void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_ || touch->getId() != trackedTouch_) return;
    MenuItem* item = enabled_ ? itemAt(touch->getLocation()) : nullptr;
    // Still on the same item, or still on none: selected() is not repeated at each move.
    if (item == tracked_.get()) return;
    if (tracked_) tracked_->unselected();
    tracked_.reset(item);
    if (tracked_) tracked_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_ || touch->getId() != trackedTouch_) return;
    tracking_ = false;
    trackedTouch_ = -1;
    // The local reference keeps the item alive, and the tracking state is cleared before the
    // handler runs, since the handler may remove this menu or disable it.
    RefPtr<MenuItem> item = tracked_;
    tracked_.reset();
    if (!item) return;
    // Comes before activate, so a toggle resets the look of the item that was pressed before it
    // switches to the next one.
    item->unselected();
    // Fires only when the finger comes up on the item it is tracking and the menu is still live.
    if (enabled_ && isVisibleInTree() && itemAt(touch->getLocation()) == item.get()) item->activate();
}

// Restores the normal look and ends the tracking without activating anything.
void Menu::onTouchCancelled(Touch* touch) {
    if (!tracking_ || touch->getId() != trackedTouch_) return;
    tracking_ = false;
    trackedTouch_ = -1;
    if (tracked_) tracked_->unselected();
    tracked_.reset();
}

void Menu::onExit() {
    if (tracked_) tracked_->unselected();
    tracked_.reset();
    // After Layer::onExit the dispatcher no longer holds the menu, so the end of a current touch
    // may not arrive; a tracking_ left true would make onTouchBegan decline every touch after the
    // menu is entered again.
    tracking_ = false;
    trackedTouch_ = -1;
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A removed item must not stay tracked. The touch itself goes on, and may still slide onto
    // another item.
    if (child == tracked_.get()) tracked_.reset();
    Layer::removeChild(child, cleanup);
}

void Menu::describe(JsonWriter& out) const {
    Layer::describe(out);
    out.field("enabled", enabled_);
}

}  // namespace sprig
