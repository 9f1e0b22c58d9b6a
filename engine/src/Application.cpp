// The application object registry: one alive at a time.
#include "sprig/Application.h"

namespace sprig {

namespace {
Application* gApp = nullptr;
}

Application::Application() { gApp = this; }

Application::~Application() {
    if (gApp == this) gApp = nullptr;
}

Application* Application::getInstance() { return gApp; }

}  // namespace sprig
