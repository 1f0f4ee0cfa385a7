#pragma once
// The camera room's steps for files that see the park view's panel names (which hide the panel globals of
// the same names): the mini map opened and asked to rebuild.
void open_mini_map();
// The photo and the video overlays, each closing the bottom bar.
void open_photo_capture();
void open_video_capture();
// The album, on the source and view it showed last.
void open_photo_album();
// The world changed under the map: it rebuilds at one of its next ticks, or on its next open.
void request_map_rebuild();
