// Navigator: screens made by id and run in place of the running one; each screen's dialog stack and its controls.
#include "shell/Navigator.h"

#include "dialogs/DialogLayer.h"
#include "shell/Layout.h"
#include "shell/Registry.h"
#include "sprig/Action.h"
#include "sprig/Director.h"
#include "sprig/Log.h"
#include "sprig/Menu.h"

namespace kelvo {

namespace {

// Screens are made through the registry's factories, and each screen's dialog stack is kept in
// step with the nodes added to it. A call that starts from a node first climbs to the owning
// screen. Any change to a stack entry or a hold ends in applyControls, which works out every
// control afresh from what is still held, so dialogs can close in any order.
sprig::Layer* layerOf(Screen& screen) { return dynamic_cast<sprig::Layer*>(&screen); }

// The dialog layer inside a dialog's scene node; null when its build step failed and the node is empty.
DialogLayer* dialogIn(sprig::Node* node) {
    for (sprig::Node* child : node->getChildren())
        if (auto* dialog = dynamic_cast<DialogLayer*>(child)) return dialog;
    return nullptr;
}

// A screen that lacks this menu passes null, and nothing happens.
void setMenu(sprig::Menu* menu, bool on) {
    if (menu != nullptr && menu->isEnabled() != on) menu->setEnabled(on);
}

void setTouch(sprig::Layer* layer, bool on) {
    if (layer != nullptr) layer->setTouchEnabled(on);
}

}  // namespace

sprig::Scene* Navigator::makeScreen(ScreenId id, const ScreenArgs& args) {
    const ScreenEntry* entry = screenEntry(id);
    return entry != nullptr ? entry->make(args) : sprig::Scene::create();
}

void Navigator::showScreen(ScreenId id, const ScreenArgs& args) {
    sprig::Director::getInstance().replaceScene(makeScreen(id, args));
}

Screen* Navigator::screenOf(const sprig::Node* node) {
    // The walk starts at the node itself, so a screen finds itself, and a null node gives null.
    // Screen is not a Node, so the cast crosses to the other base of the screen's class.
    for (; node != nullptr; node = node->getParent())
        if (auto* screen = dynamic_cast<const Screen*>(node)) return const_cast<Screen*>(screen);
    return nullptr;
}

sprig::Node* Navigator::push(sprig::Node* from, DialogId id, const DialogArgs& args) {
    Screen* screen = screenOf(from);
    const DialogEntry* entry = dialogEntry(id);
    if (screen == nullptr || entry == nullptr) {
        if (screen == nullptr) sprig::log("Navigator: dialog %d has no screen to open on", tags::of(id));
        return nullptr;
    }
    sprig::Layer* layer = layerOf(*screen);
    // The node is built before the stack or the controls are touched, so a failed build leaves the
    // screen as it was.
    sprig::Scene* node = entry->make(layer, screen->screenId(), args);
    DialogLayer* dialog = node != nullptr ? dialogIn(node) : nullptr;
    if (dialog == nullptr) {
        // Shown empty, it would hold the screen's controls with nothing to close it by.
        sprig::log("Navigator: dialog %d could not be built; it is not shown", tags::of(id));
        return nullptr;
    }
    node->setAnchorPoint({0.5f, 0.5f});
    if (entry->entrance != nullptr) {
        if (sprig::Action* entrance = entry->entrance(Layout::fromVisibleSize(), args)) node->runAction(entrance);
    }
    layer->addChild(node, tags::kDialogZ, tags::of(id));
    // The holds are copied from the registration, so giveBack can clear bits for this showing
    // alone.
    screen->stack_.push_back({id, node, dialog, entry->holds});
    applyControls(*screen);
    // The side menu brings its corner button this way. That one names no companion, so the
    // recursion ends there. The caller still gets the first dialog's node.
    if (entry->companion) push(layer, *entry->companion, args);
    return node;
}

void Navigator::remove(Screen& screen, std::size_t index) {
    // This reference is taken before the erase, which destroys the entry and the reference it
    // held. Callers run applyControls themselves, once, after their last removal.
    sprig::RefPtr<sprig::Node> node = screen.stack_[index].node;
    screen.stack_.erase(screen.stack_.begin() + static_cast<std::ptrdiff_t>(index));
    if (sprig::Node* parent = node->getParent()) {
        // Often called from a handler of the dialog itself: the node lives on until the frame ends.
        node->retain();
        node->autorelease();
        parent->removeChild(node.get(), true);
    }
}

void Navigator::pop(DialogLayer* dialog) {
    if (dialog == nullptr) return;
    sprig::Node* node = dialog->getParent();
    Screen* screen = screenOf(node);
    if (screen == nullptr) return;
    // Just the entry of this very dialog goes; a companion stays until popAll or its own pop.
    for (std::size_t i = screen->stack_.size(); i-- > 0;) {
        if (screen->stack_[i].dialog != dialog) continue;
        remove(*screen, i);
        applyControls(*screen);
        return;
    }
}

void Navigator::popAll(sprig::Node* from, DialogId id) {
    Screen* screen = screenOf(from);
    const DialogEntry* entry = dialogEntry(id);
    if (screen == nullptr || entry == nullptr) return;
    // Going from the top down keeps the lower indices valid: with the side menu at 0 and its
    // corner button at 1, removing 1 leaves 0 in place.
    for (std::size_t i = screen->stack_.size(); i-- > 0;) {
        const DialogId at = screen->stack_[i].id;
        if (at == id || (entry->companion && at == *entry->companion)) remove(*screen, i);
    }
    applyControls(*screen);
}

bool Navigator::isShown(const sprig::Node* from, DialogId id) {
    const Screen* screen = screenOf(from);
    if (screen == nullptr) return false;
    for (const Screen::Entry& e : screen->stack_)
        if (e.id == id) return true;
    return false;
}

bool Navigator::dismiss(sprig::Node* from, DialogId id) {
    Screen* screen = screenOf(from);
    if (screen == nullptr) return false;
    for (std::size_t i = screen->stack_.size(); i-- > 0;) {
        if (screen->stack_[i].id != id) continue;
        screen->stack_[i].dialog->dismiss();
        // The search stops here because dismiss may have changed the stack.
        return true;
    }
    return false;
}

void Navigator::giveBack(DialogLayer* dialog, ControlSet controls) {
    Screen* screen = dialog != nullptr ? screenOf(dialog) : nullptr;
    if (screen == nullptr) return;
    for (Screen::Entry& e : screen->stack_)
        if (e.dialog == dialog) e.holds &= ~controls;
    applyControls(*screen);
}

void Navigator::holdScreen(sprig::Node* from, ControlSet controls) {
    if (Screen* screen = screenOf(from)) {
        // Holds are bits, not a count: one release undoes any number of holds of the same control.
        screen->screenHolds_ |= controls;
        applyControls(*screen);
    }
}

void Navigator::releaseScreen(sprig::Node* from, ControlSet controls) {
    if (Screen* screen = screenOf(from)) {
        screen->screenHolds_ &= ~controls;
        applyControls(*screen);
    }
}

void Navigator::applyControls(Screen& screen) {
    ControlSet held = screen.screenHolds_;
    // With the side menu (1 | 2 = 3) and the shop (1 | 2 | 4 = 7) shown, held is 7. Popping the
    // shop leaves 3, so just the map drag comes back.
    for (const Screen::Entry& e : screen.stack_) held |= e.holds;
    const Controls& c = screen.controls_;
    setMenu(c.mainMenu, (held & control::kMainMenu) == 0);
    setMenu(c.levelIcons, (held & control::kLevelIcons) == 0);
    setTouch(c.mapDrag, (held & control::kMapDrag) == 0);
    setTouch(c.board, (held & control::kBoard) == 0);
}

}  // namespace kelvo
