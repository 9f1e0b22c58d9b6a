// Singleton: one lazily created, never destroyed instance of a game service (main thread only).
#pragma once

namespace kelvo {

template <typename T>
class Singleton {
public:
    // Creates the instance on the first call and keeps it for the rest of the process.
    static T* instance() {
        if (_instance == nullptr) {
            _instance = new T;
        }
        return _instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline T* _instance = nullptr;
};

}  // namespace kelvo
