#pragma once
// The 3D side's answers to what the engine asks of the window's owner: the display gives way to the error,
// question and notice boxes and takes over again after them. The application installs them once at
// start-up, before the folders above, and uninstalls them at the end.
void install_render3d();
void uninstall_render3d();
