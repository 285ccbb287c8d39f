#include "player/book/TraceHook.h"

namespace {
TraceHook::Sink& sink() {
    static TraceHook::Sink s;
    return s;
}
} // namespace

void TraceHook::setSink(Sink s) {
    sink() = std::move(s);
}

bool TraceHook::hasSink() {
    return static_cast<bool>(sink());
}

void TraceHook::emit(const std::string& event, std::initializer_list<Field> fields) {
    if (!sink()) return;
    emit(event, std::vector<Field>(fields));
}

void TraceHook::emit(const std::string& event, std::vector<Field> fields) {
    // A copy, so that a sink which replaces itself while handling an event stays alive.
    if (Sink s = sink()) s(event, fields);
}
