#pragma once
// Animal moods around a park edit (defined in zoo_tick.cpp).
#include <cstdint>
#include <vector>

class Zoo;

// Made at the start of an edit and destroyed at its end: every animal of the zoo whose happiness the edit
// raised or lowered then shows a happy or unhappy thought icon.
class AnimalMoodWatch {
public:
    explicit AnimalMoodWatch(Zoo& zoo);
    ~AnimalMoodWatch();
    AnimalMoodWatch(const AnimalMoodWatch&) = delete;
    AnimalMoodWatch& operator=(const AnimalMoodWatch&) = delete;

private:
    struct Remembered {
        uint16_t id;
        float happiness;
    };
    Zoo* zoo;
    std::vector<Remembered> remembered;
};
