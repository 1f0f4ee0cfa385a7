#pragma once
// The attachments of world objects read from a save game: each object that hung on another object is
// noted with its owner's reference while the records are read, and tied to the owner after the last one.
#include <cstdint>
#include <vector>

class WorldObject;

// What an attachment reference names.
enum AttachmentKind : uint32_t {
    attachment_unit = 1,
    attachment_item = 2,
    attachment_prop = 3,          // the figure of the item with the id
    attachment_train_vehicle = 4, // a vehicle of the station's train, by position
    attachment_boat = 5,          // a boat of the lake's fleet, by position
};

struct PendingAttachment {
    WorldObject* object = nullptr;
    uint32_t kind = 0;
    uint32_t owner_id = 0;
    int32_t index = 0;
};

// Current from construction to destruction (one save-game read); lists nest.
class PendingAttachments {
public:
    PendingAttachments();
    ~PendingAttachments();
    PendingAttachments(const PendingAttachments&) = delete;
    PendingAttachments& operator=(const PendingAttachments&) = delete;

    // Ties every object to its owner again, the last entry first, keeping the object's own flags, offset
    // and rotation; false at the first owner that cannot be found.
    bool resolve() const;

    std::vector<PendingAttachment> entries;

private:
    PendingAttachments* previous = nullptr;
};

// The list of the save-game read in progress; null otherwise (an attached object then cannot be read).
extern PendingAttachments* pending_attachments;
