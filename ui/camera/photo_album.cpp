/*
 * Shows photos and videos in a panel, either as a scrolled grid of thumbnails or as one large
 * picture. The mode and source choose the list; photo_index and video_index count from 1 within
 * it, with 0 for an empty list, while selected_slot is the marked place among the thumbnails.
 * detect() changes these, the select functions bring an index back into range, and
 * rebuild_thumbnails() remakes the grid when the list changes. Pictures are decoded while drawing,
 * so a new photo selection has to drop the large texture or the old picture would stay.
 */
#include "ui/camera/photo_album.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/media/jpeg_reader.h"
#include "game/media/photo_collection.h"
#include "game/media/video_array.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/d3d9.h"
#include "render3d/overlay_2d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "ui/camera/camera_calls.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "ui/popup_box.h"
#include "ui/tutorial/tutorial_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

PhotoAlbum photo_album;

namespace {

constexpr int32_t no_hot_key = -1;
constexpr int32_t argb_format = 11;
constexpr uint32_t placeholder_colour = 0xFF3A2A1Cu; // the leather's dark brown: an unreadable picture
constexpr uint32_t white = 0xFFFFFFFFu;
// Offsets from the panel's corner, as are the picture's below; the gap is the space between
// neighbouring thumbnails.
constexpr int32_t grid_left = 101, grid_top = 57, grid_gap = 7;
constexpr int32_t picture_left = 95, picture_top = 49, picture_right = 372, picture_bottom = 257;
// picture_texture() copies texel for texel without scaling, so a file larger than these sides is
// cut off at the right and bottom.
constexpr int32_t photo_texture_side = 128, large_texture_side = 512;

// One button's sprite stem, its place from the panel's corner and its kind. The web and copy
// buttons share a place, which works because the show functions leave just one of them visible.
struct ButtonRow {
    const char* stem;
    int16_t dx, dy;
    uint8_t push, round;
    const char* help;
};

// In ButtonId order.
const ButtonRow button_rows[PhotoAlbum::button_count] = {
    {"close_", 427, -1, 1, 0, "CloseD"},  {"left_", 181, 268, 1, 0, "PLast"},    {"right_", 268, 268, 1, 0, "PNext"},
    {"curga_", 49, 46, 0, 1, "PCurrent"}, {"colec_", 49, 86, 0, 1, "PCollect"},  {"video_", 49, 126, 0, 1, "PVideo"},
    {"geweb_", 386, 145, 1, 1, "PGen"},   {"cpypo_", 386, 145, 1, 1, "PMove"},   {"dec38_", 385, 185, 1, 1, "PDel"},
    {"play_", 386, 65, 1, 1, "PPlayVid"}, {"stop_", 386, 105, 1, 1, "PStopVid"}, {"dec38_", 386, 185, 1, 1, "PDelVid"},
    {"tumbn_", 390, 235, 0, 1, "Pthumb"},
};

// A new texture of that size filled with the placeholder, the picture of the file copied into its
// top-left corner where both the picture and the texture reach. Null without a device.
Texture* picture_texture(const char* path, int32_t tex_w, int32_t tex_h) {
    if (!device_object.device) return nullptr;
    Texture2D* t = texture_manager.new_texture2d();
    if (!t) return nullptr;
    // A texture without a surface is still returned. The callers hold on to it and so do not
    // decode the file again at the next frame.
    if (!t->create(uint32_t(tex_w), uint32_t(tex_h), 1, argb_format) || !t->texture) return t;
    JpegReader reader;
    // Three components are needed because the copy reads red, green and blue; a greyscale file
    // gets the placeholder.
    const bool loaded = reader.load(path) && reader.components >= 3;
    d3d::D3DLOCKED_RECT locked{};
    if (t->texture->LockRect(0, &locked, nullptr, 0) != d3d::D3D_OK) return t;
    const int32_t rows = std::min<int32_t>(tex_h, int32_t(t->height));
    const int32_t across = std::min<int32_t>(tex_w, int32_t(t->width));
    // Zero when the file could not be used, so the loop below fills all rows with the placeholder.
    const int32_t image_rows = loaded ? std::min<int32_t>(rows, int32_t(reader.height)) : 0;
    const int32_t image_across = loaded ? std::min<int32_t>(across, int32_t(reader.width)) : 0;
    for (int32_t y = 0; y < rows; ++y) {
        // The surface's pitch may exceed the row's texels, so a row's start is worked out in
        // bytes.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + int64_t(y) * locked.Pitch);
        int32_t x = 0;
        if (y < image_rows) {
            // Steps by the file's full width even where fewer texels are copied, or later rows
            // would start in the wrong place.
            const uint8_t* p = reader.pixels + size_t(y) * reader.width * reader.components;
            for (; x < image_across; ++x, p += reader.components)
                row[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
        // Goes on from where the picture ended: x is 0 for a row below the picture and
        // image_across beside it.
        for (; x < across; ++x) row[x] = placeholder_colour;
    }
    t->texture->UnlockRect(0);
    return t;
}

// Takes the pointer by reference and nulls it, so a second call does nothing and the drawing code
// sees that it must load again.
void release(Texture*& t) {
    if (t) texture_manager.release(t);
    t = nullptr;
}

void stop_video() { album_video_stream.close(); }

// The thumbnails' draw callbacks: the selection frame round a pressed one.
int32_t photo_frame(Button& b) {
    // Starts two pixels up and left of the thumbnail, the same offset draw_grid() gives the
    // backing sprite.
    if (b.pressed) draw_sprite(b.x1 - 2, b.y1 - 2, "ongd02", b.sprite_set);
    return 1;
}
int32_t video_frame(Button& b) {
    if (b.pressed) draw_sprite(b.x1 - 2, b.y1 - 2, "ongd01", b.sprite_set);
    return 1;
}

} // namespace

// A photo's texture belongs to its thumbnail and goes with it. A video's belongs to its VideoEntry
// and is not stored here.
AlbumThumb::~AlbumThumb() { release(texture); }

PhotoAlbum::~PhotoAlbum() {
    // Done while this object is still a PhotoAlbum, so that virtual calls reach its own overrides.
    if (initialised) deinit();
}

int32_t PhotoAlbum::on_init() {
    // Centres the panel on the current display.
    const int32_t x = (current_display.width - panel_width) / 2, y = (current_display.height - panel_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = panel_width;
    height = panel_height;
    x2 = int16_t(x + panel_width - 1);
    y2 = int16_t(y + panel_height - 1);
    slide_direction = 0;
    sprite_set = &photoabm_sprites;
    view_rect[0] = int16_t(x + picture_left), view_rect[1] = int16_t(y + picture_top);
    view_rect[2] = int16_t(x + picture_right), view_rect[3] = int16_t(y + picture_bottom);
    // Needs the panel's corner and sprite_set from above.
    setup_buttons();
    scroll_bar.init_slider(x + 361, y + 52, x + 371, y + 255, 2, draw_vscroll_bar, 0, 1, 0);
    scroll_bar.wheel_enabled = 1;
    // Reaches from the grid's left edge to the bar, so the wheel also scrolls with the mouse over
    // the thumbnails.
    scroll_bar.set_wheel_area(x + grid_left, y + grid_top, x + 371, y + 255);
    mode = mode_photos;
    source = source_current;
    photo_index = video_index = 1;
    large_texture = nullptr;
    buttons[thumbnail_button].pressed = 0;
    show_photo_buttons(false);
    return 1;
}

void PhotoAlbum::setup_buttons() {
    for (int i = 0; i < button_count; ++i) {
        const ButtonRow& r = button_rows[i];
        Button& b = buttons[i];
        // The pressed and visible states are saved over init_state_button() and put back, so that
        // setting up again from open() does not lose the view or the set of shown buttons.
        const uint8_t keep_pressed = b.pressed, keep_visible = b.visible;
        init_state_button(b, x1 + r.dx, y1 + r.dy, sprite_set, r.stem, r.help, r.push);
        // A button that could not be set up is left alone; open() tries again when it finds the
        // close button inactive.
        if (!b.active) continue;
        if (r.round) b.set_round_hit();
        b.pressed = keep_pressed;
        b.visible = keep_visible;
    }
    // Set after the loop, since the buttons have just been set up anew.
    buttons[video_tab].enabled = app_windows_media;
    buttons[video_tab].set_disabled_help("PVideoD");
}

int32_t PhotoAlbum::on_deinit() {
    for (Button& b : buttons) b.reset();
    scroll_bar.reset();
    free_thumbnails();
    release(large_texture);
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    return 1;
}

void PhotoAlbum::free_thumbnails() {
    thumbnails.clear();
    // The slot points into the vector just cleared, so it must not outlive it.
    selected_slot = 0;
}

PhotoCollection& PhotoAlbum::shown_photos() const {
    // A source other than the collection means the running game's photos. The reference is to a
    // shared list, so deleting through it changes that list itself.
    return source == source_collection ? photo_collection : current_photos;
}

int32_t PhotoAlbum::shown_count() const { return mode == mode_photos ? shown_photos().count() : video_array.count(); }

const char* PhotoAlbum::page_text() const {
    // One static buffer: the text holds until the next call.
    static char text[48];
    char first[24];
    // The first number is copied before number_text() runs again, so the line comes out right even
    // if both results share a buffer. Photo 3 of 12 reads "3 / 12".
    std::snprintf(first, sizeof first, "%s", Misc::number_text(mode == mode_photos ? photo_index : video_index, 1));
    std::snprintf(text, sizeof text, "%s / %s", first, Misc::number_text(shown_count(), 1));
    return text;
}

// Gives the first active button with that key, or null; inactive ones are passed over before their
// key is read.
Button* PhotoAlbum::button_by_help(const char* key) {
    for (Button& b : buttons)
        if (b.active && std::strcmp(b.help_key, key) == 0) return &b;
    return nullptr;
}

// The next draw_large_photo() finds no texture and decodes the photo selected by then.
void PhotoAlbum::drop_large() { release(large_texture); }

// Photos of the running game can be copied to the collection, and the collection can be exported,
// so one button or the other is shown.
void PhotoAlbum::show_photo_buttons(bool collection) {
    buttons[web_button].visible = collection;
    buttons[copy_button].visible = !collection;
    buttons[delete_photo_button].visible = 1;
    for (int i : {play_button, stop_button, delete_video_button}) buttons[i].visible = 0;
}

// The counterpart for videos: hides the copy and photo delete buttons and shows play, stop and the
// video delete button.
void PhotoAlbum::show_video_buttons() {
    for (int i : {web_button, play_button, stop_button, delete_video_button}) buttons[i].visible = 1;
    buttons[copy_button].visible = buttons[delete_photo_button].visible = 0;
}

void PhotoAlbum::open() {
    close_view_panels(0, 0);
    if (!buttons[close_button].active) setup_buttons();
    Panel::open();
    // Both indices are brought into range before the grid is built, as the lists may have changed
    // while the album was closed.
    select_photo();
    select_video();
    rebuild_thumbnails();
    // The first tutorial asks for the running game's photos while it shows them being copied.
    if (tutorial_state.tutorial_number == 1 && tutorial_state.get_step() == 11 && showing_collection()) {
        source = source_current;
        select_photo();
        drop_large();
        show_photo_buttons(false);
    }
}

void PhotoAlbum::close() {
    Panel::close();
    // Video thumbnails are held by their entries, so clearing the grid would not free them.
    // Entries count from 1.
    for (int32_t i = 1; i <= video_array.count(); ++i) video_array.entry(i)->release_thumbnail();
    stop_video();
}

void PhotoAlbum::refresh_current() {
    // Does nothing unless the running game's photos are on show as a grid; otherwise a new photo
    // changes nothing visible there.
    if (is_open && mode == mode_photos && source == source_current && thumbnail_view()) rebuild_thumbnails();
}

// Looks for the list index, not the slot. selected_slot becomes the place plus one, or 0 when no
// thumbnail has that index.
void PhotoAlbum::mark_selection(int32_t index) {
    selected_slot = 0;
    for (size_t k = 0; k < thumbnails.size(); ++k) {
        thumbnails[k]->pressed = thumbnails[k]->index == index;
        if (thumbnails[k]->pressed) selected_slot = uint16_t(k + 1);
    }
}

void PhotoAlbum::select_photo() {
    const int32_t n = shown_photos().count();
    if (n == 0) {
        photo_index = 0;
        return;
    }
    // Wraps at both ends, which the arrow buttons depend on: with 12 photos, 0 becomes 12 and 13
    // becomes 1. An index left at 0 by an empty list becomes the last photo once there are some.
    if (photo_index < 1) photo_index = int16_t(n);
    else if (photo_index > n) photo_index = 1;
    if (!thumbnails.empty()) mark_selection(photo_index);
    // Starts from the first page, which stays if scroll_to_selection() finds nothing to show.
    first_visible = 1;
    lay_out();
    // The range has to be set before scroll_to_selection(), which searches up to it.
    configure_scroll_bar();
    scroll_to_selection();
}

void PhotoAlbum::select_video() {
    const int32_t n = video_array.count();
    if (n == 0) {
        video_index = 0;
        return;
    }
    if (video_index < 1) video_index = int16_t(n);
    else if (video_index > n) video_index = 1;
    if (!thumbnails.empty()) {
        mark_selection(video_index);
        // Unlike select_photo(), marks the first thumbnail when none has the index, because
        // draw_large_video() finds its entry through selected_slot.
        if (!selected_slot) selected_slot = 1, thumbnails[0]->pressed = 1;
    }
    first_visible = 1;
    lay_out();
    configure_scroll_bar();
    scroll_to_selection();
}

// Remakes the thumbnails for the shown list without loading pictures; draw_grid() does that later.
// Old photo textures are freed with the old thumbnails.
void PhotoAlbum::rebuild_thumbnails() {
    free_thumbnails();
    const bool photos = mode == mode_photos;
    const int32_t n = shown_count();
    for (int32_t i = 1; i <= n; ++i) {
        auto t = std::make_unique<AlbumThumb>();
        // Made with an empty rectangle; lay_out() gives a place to those on the visible page.
        t->init_plain(0, 0, 0, 0, photos ? photo_frame : video_frame, 0, 0, 0, 1, 1);
        t->sprite_set = sprite_set;
        t->set_help(photos ? "PhotoSma" : "VideoSma");
        t->index = i;
        thumbnails.push_back(std::move(t));
    }
    int16_t& index = photos ? photo_index : video_index;
    mark_selection(index);
    // The index may have no thumbnail, for example after the last entry was deleted. The first one
    // is then marked, and for videos the index follows it.
    if (!selected_slot && !thumbnails.empty()) {
        thumbnails[0]->pressed = 1;
        selected_slot = 1;
        if (!photos) index = int16_t(thumbnails[0]->index);
    }
    first_visible = 1;
    lay_out();
    configure_scroll_bar();
    scroll_to_selection();
}

// Places the visible page alone; thumbnails outside it keep their old rectangles, so drawing and
// hit tests must stay within the same range.
void PhotoAlbum::lay_out() {
    const bool photos = mode == mode_photos;
    const int32_t w = photos ? 80 : 122, h = photos ? 60 : 91;
    const int32_t size = int32_t(thumbnails.size());
    const int32_t last = std::min<int32_t>(first_visible + per_page() - 1, size);
    // p is the slot, counted from 1, and k the place on the page, counted from 0. The p >= 1 test
    // keeps a zero first_visible from indexing before the vector.
    for (int32_t p = first_visible, k = 0; p >= 1 && p <= last; ++p, ++k) {
        // The step is the size plus the gap: 87 by 67 for photos and 129 by 98 for videos. The
        // second photo in a row starts at x1 + 101 + 87 = x1 + 188.
        const int32_t left = x1 + grid_left + (w + grid_gap) * (k % columns());
        const int32_t top = y1 + grid_top + (h + grid_gap) * (k / columns());
        AlbumThumb& t = *thumbnails[size_t(p - 1)];
        // Right and bottom are inclusive, hence the -1.
        t.move(left, top, left + w - 1, top + h - 1, 0);
        t.set_hit_rect(left, top, left + w - 1, top + h - 1, 0);
    }
}

void PhotoAlbum::configure_scroll_bar() {
    // Thumbnails beyond one page, rounded up to whole rows to scroll. If there were 3 columns and
    // 9 places, 14 thumbnails would leave 5 over and a range of (5 + 2) / 3 = 2.
    const int32_t s = int32_t(thumbnails.size()) - per_page();
    const int32_t range = s > 0 ? (s + columns() - 1) / columns() : 0;
    scroll_bar.configure(0, range, 0);
}

// Takes the smallest row offset whose page holds the selected slot. With 3 columns and 9 places,
// slot 11 is not in 1 to 9 but is in 4 to 12, so first_visible becomes 4. Slot 0 matches no page
// and leaves the grid as it is.
void PhotoAlbum::scroll_to_selection() {
    const int32_t size = int32_t(thumbnails.size());
    for (int32_t r = 0; r <= scroll_bar.range + 1; ++r) {
        const int32_t first = r * columns() + 1;
        const int32_t last = std::min(r * columns() + per_page(), size);
        if (selected_slot >= first && selected_slot <= last) {
            first_visible = uint16_t(first);
            lay_out();
            scroll_bar.set_position(r);
            return;
        }
    }
}

void PhotoAlbum::click_thumbnail(int32_t slot, bool double_click) {
    // Slots count from 1; anything outside the grid is ignored.
    if (slot < 1 || slot > int32_t(thumbnails.size())) return;
    for (auto& t : thumbnails) t->pressed = 0;
    AlbumThumb& t = *thumbnails[size_t(slot - 1)];
    t.pressed = 1;
    selected_slot = uint16_t(slot);
    // The select call marks the thumbnail again by its index and scrolls to it.
    if (mode == mode_videos) {
        video_index = int16_t(t.index);
        select_video();
    } else {
        photo_index = int16_t(t.index);
        select_photo();
    }
    drop_large();
    // A double click leaves the grid for the large picture. The scroll bar belongs to the grid and
    // is hidden with it.
    if (double_click) {
        buttons[thumbnail_button].pressed = 0;
        scroll_bar.visible = 0;
    }
}

int32_t PhotoAlbum::on_album_name(uint8_t answer) {
    // Passed to input_box as a plain function without an album object, so the name is read from
    // the box itself. An answer other than OK exports nothing.
    if (answer == PopupBox::answer_ok) photo_collection.export_album(input_box.field.text());
    return 1;
}

bool PhotoAlbum::detect_button(int id) { return buttons[id].detect(0, 0, no_hot_key, 0, 0, 0) > 0; }

// The first widget that takes the mouse ends the call with 1. A branch that changes the selection
// also stops the video or drops the large photo, so that nothing of the old one stays on screen.
int32_t PhotoAlbum::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    if (detect_button(close_button)) {
        close();
        return 1;
    }
    for (int id : {previous_button, next_button})
        if (detect_button(id)) {
            stop_video();
            // May step to 0 or past the end; the select call wraps it.
            const int16_t step = id == next_button ? 1 : -1;
            if (mode == mode_videos) {
                video_index = int16_t(video_index + step);
                select_video();
            } else {
                photo_index = int16_t(photo_index + step);
                select_photo();
            }
            drop_large();
            return 1;
        }
    if (detect_button(web_button)) {
        input_box.show(&font_verdana_12_bold, t_basic.get_in_section("PHOTOALB", 7), on_album_name,
                       &font_verdana_12_bold, "", 2, white, white, "i_save");
        return 1;
    }
    for (int id : {current_tab, collection_tab})
        if (detect_button(id)) {
            stop_video();
            // Set before the calls below, which read source and mode to pick the list and the
            // thumbnail size.
            source = id == collection_tab ? source_collection : source_current;
            mode = mode_photos;
            select_photo();
            drop_large();
            // Skipped when the click left the tab unpressed; process() then sets the tab again
            // from mode and source.
            if (buttons[id].pressed) rebuild_thumbnails();
            show_photo_buttons(source == source_collection);
            return 1;
        }
    if (detect_button(video_tab)) {
        mode = mode_videos;
        // The thumbnails have to be the videos' before select_video() marks one.
        if (buttons[video_tab].pressed) rebuild_thumbnails();
        select_video();
        drop_large();
        show_video_buttons();
        return 1;
    }
    if (detect_button(thumbnail_button)) {
        stop_video();
        // The scroll bar follows the thumbnail button, as it does on a double click.
        scroll_bar.visible = buttons[thumbnail_button].pressed;
        rebuild_thumbnails();
        return 1;
    }
    if (detect_button(copy_button)) {
        // An index of 0 means there is nothing to copy, and a full collection takes no more.
        if (photo_index > 0 && photo_collection.count() < PhotoCollection::max_photos) {
            current_photos.copy_photo_to(photo_index, photo_collection);
            // Moves on to the next photo, back to 1 after the last, so repeated clicks copy one
            // after another.
            if (++photo_index > current_photos.count()) photo_index = 1;
            drop_large();
            rebuild_thumbnails();
        }
        return 1;
    }
    if (detect_button(delete_photo_button)) {
        if (photo_index > 0) {
            shown_photos().delete_photo(photo_index);
            // The index was not touched by the deletion and may now be past the end. Deleting
            // photo 5 of 5 leads to photo 1, deleting the only one to 0.
            select_photo();
            drop_large();
            rebuild_thumbnails();
        }
        return 1;
    }
    if (detect_button(play_button)) {
        if (VideoEntry* e = video_array.entry(video_index)) e->play();
        return 1;
    }
    if (detect_button(stop_button)) {
        stop_video();
        return 1;
    }
    if (detect_button(delete_video_button)) {
        if (video_array.entry(video_index)) {
            // The stream is closed first, since it may be playing the very video being deleted.
            stop_video();
            video_array.delete_video(video_index);
            rebuild_thumbnails();
            // Comes after the rebuild, so the marking works on the new thumbnails, and sets the
            // index to 0 when the last video is gone.
            select_video();
        }
        return 1;
    }
    if (scroll_bar.visible) {
        const int32_t before = scroll_bar.position;
        if (scroll_bar.detect_vertical() != 0) {
            // The bar may take the mouse without moving, and then the grid need not be laid out
            // again. With 3 columns, position 2 makes slot 7 the first.
            if (scroll_bar.position != before) {
                first_visible = uint16_t(scroll_bar.position * columns() + 1);
                lay_out();
            }
            return 1;
        }
    }
    if (thumbnail_view()) {
        const int32_t last = std::min<int32_t>(first_visible + per_page() - 1, int32_t(thumbnails.size()));
        for (int32_t p = std::max<int32_t>(first_visible, 1); p <= last; ++p) {
            AlbumThumb& t = *thumbnails[size_t(p - 1)];
            // draw_grid() passes over a thumbnail whose texture is not there yet, so one that has
            // not been drawn takes no clicks.
            if (!t.is_drawn) continue;
            // Tested before the single click, which would otherwise take the mouse and return
            // first.
            if (t.detect_double_click(0) == 1) {
                click_thumbnail(p, true);
                return 1;
            }
            if (t.detect(0, 0, no_hot_key, 0, 0, 0) > 0) {
                click_thumbnail(p, false);
                return 1;
            }
        }
        return 0;
    }
    const bool selected = mode == mode_photos ? photo_index > 0 : video_index > 0;
    const InputShape picture =
        InputShape::make_rect(x1 + picture_left, y1 + picture_top, x1 + picture_right, y1 + picture_bottom);
    // The way back from the large picture to the grid, the reverse of the double click on a
    // thumbnail. An empty list has no picture to click.
    if (selected && input.mouse_double_clicked_in(picture, 1)) {
        stop_video();
        buttons[thumbnail_button].pressed = 1;
        scroll_bar.visible = 1;
        rebuild_thumbnails();
        return 1;
    }
    return 0;
}

void PhotoAlbum::process() {
    if (!is_open) return;
    const bool photos = mode == mode_photos;
    // The tabs are derived from mode and source here, so a click that toggled one cannot leave two
    // pressed or none.
    buttons[video_tab].pressed = !photos;
    buttons[current_tab].pressed = photos && source == source_current;
    buttons[collection_tab].pressed = photos && source == source_collection;
    buttons[previous_button].set_help(photos ? "PLast" : "PLastV");
    buttons[next_button].set_help(photos ? "PNext" : "PNextV");
    // Videos play in the large view alone.
    buttons[play_button].enabled = buttons[stop_button].enabled = !thumbnail_view();
}

void PhotoAlbum::move_widgets() {
    for (int i = 0; i < button_count; ++i) buttons[i].move(x1 + button_rows[i].dx, y1 + button_rows[i].dy, -1, -1, 0);
}

int32_t PhotoAlbum::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("PHOTOABM", 1);
    draw_sprite(x1, y1, "albumbgL", sprite_set);
    // The middle piece is stretched between the two fixed end pieces, up to the pixel before the
    // right one.
    draw_stretched(x1 + 176, y1, "albumbgC", sprite_set, x1 + 372);
    draw_sprite(x1 + 373, y1, "albumbgR", sprite_set);
    const bool photos = mode == mode_photos;
    font_verdana_12_bold_italic.draw_text(x1 + 7, y1 + 9, t_basic.get_in_section("PHOTOALB", photos ? 2 : 3), white);
    if (photos)
        font_verdana_10_bold.draw_text_right(x1 + source_label_right, y1 + 12,
                                             t_basic.get_in_section("PHOTOALB", source == source_collection ? 1 : 2),
                                             white);
    move_widgets();
    // This loop and the one over the visible buttons depend on the order of ButtonId: arrows and
    // tabs stand together, then the buttons that change with the list.
    for (int i = previous_button; i <= video_tab; ++i) buttons[i].draw();
    buttons[close_button].draw();
    buttons[thumbnail_button].draw();
    for (int i = web_button; i <= delete_video_button; ++i)
        if (buttons[i].visible) buttons[i].draw();
    draw_sprite(x1 + 204, y1 + 268, "pagebar", sprite_set);
    font_verdana_10.draw_text_centred(x1 + 204, y1 + 268, x1 + 264, y1 + 288, page_text(), white);
    // Starts this frame's allowance for draw_grid(), which decodes one picture at most.
    decodes_this_frame = 0;
    if (thumbnail_view()) draw_grid();
    else if (!photos) draw_large_video();
    else draw_large_photo();
    return 1;
}

void PhotoAlbum::draw_grid() {
    const bool photos = mode == mode_photos;
    const int32_t last = std::min<int32_t>(first_visible + per_page() - 1, int32_t(thumbnails.size()));
    char name[VideoEntry::path_size];
    for (int32_t p = std::max<int32_t>(first_visible, 1); p <= last; ++p) {
        AlbumThumb& t = *thumbnails[size_t(p - 1)];
        Texture* texture = t.texture;
        VideoEntry* entry = photos ? nullptr : video_array.entry(t.index);
        // A video's picture is kept in its entry, so it outlives a rebuild of the grid.
        if (entry) texture = entry->thumbnail;
        // One decode a frame spreads the work: a new page fills in thumbnail by thumbnail instead
        // of stopping the game.
        if (!texture && decodes_this_frame == 0) {
            ++decodes_this_frame;
            if (photos) {
                const Photo* photo = shown_photos().photo(t.index);
                if (photo)
                    texture = t.texture =
                        picture_texture(photo->thumbnail_path, photo_texture_side, photo_texture_side);
            } else if (entry) {
                texture = entry->thumbnail = picture_texture(entry->thumbnail_name(name, true), VideoEntry::large_width,
                                                             VideoEntry::large_height);
            }
        }
        if (!texture) continue;
        draw_sprite(t.x1 - 2, t.y1 - 2, photos ? "bkgd02" : "bkgd01", sprite_set);
        // A photo is drawn at its own size, texels 0 to 79 by 0 to 59 of the larger texture, so
        // the placeholder round it stays unseen. A video's still is scaled down to the thumbnail's
        // rectangle.
        if (photos) draw_texture(t.x1, t.y1, texture, white, 0, 0, 0, 0, 0, 79, 59);
        else
            draw_texture(t.x1, t.y1, texture, white, 0, 0, 0, 0, 0, VideoEntry::large_width - 1,
                         VideoEntry::large_height - 1, 0, t.x2, t.y2);
        // Drawn after the picture, so the selection frame lies on top.
        t.draw();
    }
    // A range of 0 means everything fits on one page.
    if (scroll_bar.range >= 1) scroll_bar.draw();
}

void PhotoAlbum::draw_large_photo() {
    if (shown_photos().count() == 0) return;
    // Repeated at each draw, as the list may have changed since the last selection.
    select_photo();
    const Photo* photo = shown_photos().photo(photo_index);
    if (!photo) return;
    // Decoded once and kept until drop_large() or on_deinit().
    if (!large_texture) large_texture = picture_texture(photo->photo_path, large_texture_side, large_texture_side);
    if (large_texture)
        draw_texture(x1 + picture_left, y1 + picture_top, large_texture, white, 0, 0, 0, 0, 0, Photo::photo_width - 1,
                     Photo::photo_height - 1);
    help_text.hover_key(x1 + picture_left, y1 + picture_top, x1 + picture_right, y1 + picture_bottom, "PhotoLar");
}

void PhotoAlbum::draw_large_video() {
    char name[VideoEntry::path_size];
    if (selected_slot >= 1 && selected_slot <= thumbnails.size()) {
        if (VideoEntry* entry = video_array.entry(thumbnails[selected_slot - 1]->index)) {
            // The same texture the grid uses, so a still decoded there is not decoded again here.
            if (!entry->thumbnail)
                entry->thumbnail = picture_texture(entry->thumbnail_name(name, true), VideoEntry::large_width,
                                                   VideoEntry::large_height);
            // The still is drawn first; a playing video's frame then covers it in the same
            // rectangle.
            if (entry->thumbnail)
                draw_texture(view_rect[0], view_rect[1], entry->thumbnail, white, 0, 0, 0, 0, 0,
                             VideoEntry::large_width - 1, VideoEntry::large_height - 1, 0, view_rect[2], view_rect[3]);
            help_text.hover_key(view_rect[0], view_rect[1], view_rect[2], view_rect[3], "VideoLar");
        }
    }
    if (!album_video_stream.is_open()) return;
    const uint32_t now = Misc::time_ms();
    // Zero means playback has not been timed yet. The first frame becomes the start, so the stream
    // is given 0 ms and then the time since: started at 1000, a frame at 1040 passes 40.
    if (album_play_clock == 0) album_play_clock = now;
    const int status = album_video_stream.update(now - album_play_clock);
    // Status 4 stands in both tests: its frame is still drawn, then the stream is closed. Drawing
    // has to come first, as the texture comes from the stream.
    if ((status == 2 || status == 4) && album_video_stream.texture) {
        if (Texture2D* frame = managed_texture_of(album_video_stream.texture))
            draw_texture(view_rect[0], view_rect[1], frame, white, 0, 0, 0, 0, 0,
                         int32_t(album_video_stream.video_width) - 1, int32_t(album_video_stream.video_height) - 1, 0,
                         view_rect[2], view_rect[3]);
    }
    if (status == 3 || status == 4) {
        album_video_stream.close();
        // Cleared so that the next video is timed from its own first frame.
        album_play_clock = 0;
    }
    if (overlay_2d.can_render()) overlay_2d.render();
    else overlay_2d.reset_batch();
}

void open_photo_album() {
    // Before on_init() the album has no buttons or place, so the request is dropped.
    if (photo_album.initialised) photo_album.open();
}
