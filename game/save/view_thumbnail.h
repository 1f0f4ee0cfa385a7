#pragma once
// A small picture of a view: the view drawn into a 128 × 128 render target (its top 128 × 96) and written
// as a JPEG. The save slots and the exhibit designs keep one beside their files.
class View3D;

// The view is given back with its viewport and clear options; nothing is written without a device or
// when the view cannot render. False when no picture was written.
bool save_view_thumbnail(View3D& view, const char* jpeg_path);
