// Internal: whether the director still exists (nodes destroyed at process exit must not reach for it).
#pragma once

namespace sprig::detail {
bool directorAlive();
}
