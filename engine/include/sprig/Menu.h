// Menus and their items: image buttons and toggles that fire their handler when a touch ends inside them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "sprig/Layer.h"

namespace sprig {

class Sprite;
using MenuCallback = std::function<void(Ref* sender)>;

// A button. Placed by its anchor (0.5, 0.5) inside its menu.
class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = nullptr);
    bool init() override;
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // Runs the handler (with this item as sender) if the item is enabled.
    virtual void activate();
    // The finger is on / has left the item.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in world space (what a touch must hit).
    Rect rectInWorld() const;

    const char* className() const override { return "MenuItem"; }
    void describe(JsonWriter& out) const override;

public:
    MenuItem();

protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Shows the normal picture, the pressed one while the finger is on it, and the disabled one (if any) when disabled.
// The pictures are children of the item; its content size is that of the normal picture.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* pressed, MenuCallback callback);
    static MenuItemSprite* create(Node* normal, Node* pressed, Node* disabled, MenuCallback callback);
    bool initWithNodes(Node* normal, Node* pressed, Node* disabled, MenuCallback callback);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return pressed_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* className() const override { return "MenuItemSprite"; }

protected:
    void updateImages();
    // Puts `image` in one picture slot, in place of the picture there before.
    void replaceImage(Node*& slot, Node* image);
    Node* normal_ = nullptr;  // children of the item
    Node* pressed_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalPath, const std::string& pressedPath, MenuCallback callback);
    static MenuItemImage* create(const std::string& normalPath, const std::string& pressedPath,
                                 const std::string& disabledPath, MenuCallback callback);
    const char* className() const override { return "MenuItemImage"; }
};

// Cycles through its items; on activation the selected index moves on before the handler runs. Only the selected
// item is shown (as the toggle's child).
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(MenuCallback callback, std::initializer_list<MenuItem*> items);
    static MenuItemToggle* create(MenuCallback callback, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;
    void addSubItem(MenuItem* item);
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    const std::vector<MenuItem*>& getSubItems() const { return items_; }
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* className() const override { return "MenuItemToggle"; }
    void describe(JsonWriter& out) const override;

private:
    std::vector<MenuItem*> items_;  // retained
    unsigned index_ = 0;
};

// Holds menu items; placed at (0,0) like a layer. Registers for touches at TouchDispatcher::kMenuPriority,
// swallowing the touches it claims. It claims a touch that begins on an enabled, visible item while the menu is
// enabled and visible; a disabled menu claims none.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    const char* className() const override { return "Menu"; }
    void describe(JsonWriter& out) const override;

public:
    Menu();

protected:
private:
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool enabled_ = true;
    RefPtr<MenuItem> tracked_;  // the item under the finger
    int trackedTouch_ = -1;
    bool tracking_ = false;
};

}  // namespace sprig
