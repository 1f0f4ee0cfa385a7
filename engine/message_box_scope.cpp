#include "engine/message_box_scope.h"

#include "platform/dialog.h"

MessageBoxScope::Hook MessageBoxScope::on_enter = nullptr;
MessageBoxScope::Hook MessageBoxScope::on_leave = nullptr;

MessageBoxScope::MessageBoxScope() {
    if (on_enter) on_enter();
    platform::show_system_cursor(true);
}

MessageBoxScope::~MessageBoxScope() {
    platform::show_system_cursor(false);
    if (on_leave) on_leave();
}
