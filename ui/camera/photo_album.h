#pragma once
// The photo album: a leather-bound window that pages through the running game's photos, the kept
// collection and the recorded videos, as a grid of thumbnails or one picture large. It copies photos of the
// running game into the collection, deletes photos and videos, plays a video with its sound and starts the
// export of the collection as a web album under a typed title. Thumbnails decode lazily, one per frame.
//
/// The album owns its thumbnails and their photo textures and its large picture's texture; a video's
/// thumbnail texture belongs to its VideoEntry. Its sprite set is borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <cstdint>
#include <memory>
#include <vector>

class PhotoCollection;
class Texture;

// A thumbnail of the grid: a plain button standing for photo index or video id, with its texture (a
// photo's own; a video's lives in its entry).
class AlbumThumb : public Button {
public:
    AlbumThumb() = default;
    ~AlbumThumb();
    AlbumThumb(const AlbumThumb&) = delete;
    AlbumThumb& operator=(const AlbumThumb&) = delete;

    int32_t index = 0;
    Texture* texture = nullptr;
};

class PhotoAlbum : public Panel {
public:
    enum ButtonId {
        close_button,
        previous_button,
        next_button,
        current_tab,
        collection_tab,
        video_tab,
        web_button,
        copy_button,
        delete_photo_button,
        play_button,
        stop_button,
        delete_video_button,
        thumbnail_button,
        button_count
    };
    static constexpr int32_t panel_width = 477, panel_height = 306;
    // The photo source's label ends here on the title bar, clear of the close button.
    static constexpr int32_t source_label_right = 420;
    static constexpr uint8_t mode_videos = 0, mode_photos = 1;
    static constexpr uint8_t source_current = 0, source_collection = 1;

    ~PhotoAlbum() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Closes the other park panels, then opens on the kept source, index and view.
    void open();
    // Closes, giving back the videos' thumbnail textures and stopping a playing video.
    void close();
    // After a photo was taken: rebuilds the grid when it shows the running game's photos.
    void refresh_current();

    // Wrap the index into the shown list, mark its thumbnail and scroll to it.
    void select_photo();
    void select_video();
    // A new thumbnail per photo of the shown source (or per video), without textures yet.
    void rebuild_thumbnails();
    // The thumbnail at that list position was clicked (double: opens it large).
    void click_thumbnail(int32_t slot, bool double_click);

    // The button with that help key (previous and next carry their mode's key), or null.
    Button* button_by_help(const char* key);
    bool showing_collection() const { return mode == mode_photos && source == source_collection; }
    bool thumbnail_view() const { return buttons[thumbnail_button].pressed != 0; }
    PhotoCollection& shown_photos() const;
    // The photo count of the shown source, or the video count.
    int32_t shown_count() const;
    int32_t per_page() const { return mode == mode_photos ? 9 : 4; }
    int32_t columns() const { return mode == mode_photos ? 3 : 2; }
    // "n / m" under the page.
    const char* page_text() const;

    static int32_t on_album_name(uint8_t answer);

    Button buttons[button_count];
    ScrollBar scroll_bar;
    std::vector<std::unique_ptr<AlbumThumb>> thumbnails;
    uint16_t selected_slot = 0;
    uint16_t first_visible = 0;
    int16_t photo_index = 1;
    int16_t video_index = 1;
    uint8_t source = source_current;
    uint8_t mode = mode_photos;
    int16_t view_rect[4] = {};
    Texture* large_texture = nullptr;
    int32_t decodes_this_frame = 0; // thumbnail textures made in the last draw

private:
    void setup_buttons();
    void lay_out();
    void configure_scroll_bar();
    void scroll_to_selection();
    void mark_selection(int32_t index);
    void drop_large();
    void show_photo_buttons(bool collection);
    void show_video_buttons();
    void free_thumbnails();
    void draw_grid();
    void draw_large_photo();
    void draw_large_video();
    void move_widgets();
    bool detect_button(int id);
};

extern PhotoAlbum photo_album;
