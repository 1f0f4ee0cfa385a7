#pragma once
// The scenario selection screen's head, for files that see the park view's panel names.
class plane;

// The head bone of the face widget's actor turned toward the mouse, when that widget is the scenario
// selection screen's; widget is the actor's owner.
void turn_selection_head(void* widget, plane& mesh);
