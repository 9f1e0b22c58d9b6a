// Reference counting for engine objects, the autorelease pool drained after every frame, and RefPtr.
#pragma once

#include <cassert>
#include <utility>
#include <vector>

namespace sprig {

// Base of every engine object that is shared between owners (nodes, actions, textures, touches).
// A new Ref has a count of 1; factories named `create` put it into the autorelease pool, so whoever keeps it past
// the current frame must retain it (adding a node as a child does).
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: a frame retains and releases every node and action it steps or draws.
    void retain() { ++refCount_; }
    // Deletes the object when the count reaches zero.
    void release() {
        assert(refCount_ > 0 && "release of a dead object");
        if (--refCount_ == 0) delete this;
    }
    // Hands one reference to the pool, to be released when the current frame ends. Returns this.
    Ref* autorelease();
    unsigned referenceCount() const { return refCount_; }

private:
    unsigned refCount_ = 1;
};

// Objects handed over by autorelease(); the director drains it after every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Retains what it holds and releases it when reset or destroyed.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Builds a T with init(args...) and autoreleases it; returns null (and frees it) when init fails.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace sprig
