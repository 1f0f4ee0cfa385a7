#include "engine/message_box_scope.h"

MessageBoxScope::Hook MessageBoxScope::on_enter = nullptr;
MessageBoxScope::Hook MessageBoxScope::on_leave = nullptr;

MessageBoxScope::MessageBoxScope() {
    if (on_enter) on_enter();
}

MessageBoxScope::~MessageBoxScope() {
    if (on_leave) on_leave();
}
