#pragma once
// The park world's answers to what the folders below it ask (scenes asking for their park, the window's
// teardown emptying the fading models); world objects answer their actors' questions themselves. The
// application installs them once at start-up, after the folders below and before the folders above, and
// uninstalls them at the end.
void install_world();
void uninstall_world();
