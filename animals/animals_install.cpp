#include "animals/animals_install.h"

#include "animals/animal.h"
#include "animals/animal_answers.h"
#include "units/unit_array.h"

#include <array>
#include <utility>

namespace {

// Until a species has its own class, its animals are plain animals of its species class.
template <int N>
Unit* make_animal() {
    return new UAnimal(species_class(N));
}

template <size_t... N>
constexpr std::array<UnitMaker, sizeof...(N)> animal_makers(std::index_sequence<N...>) {
    return {make_animal<static_cast<int>(N) + 1>...};
}

AnimalAnswers animal_answers;
AnimalProfileAnswers profile_answers;

constexpr auto species_makers = animal_makers(std::make_index_sequence<unit_species_count>());

} // namespace

void install_animals() {
    install_animal_side(&animal_answers);
    install_animal_profile_side(&profile_answers);
    for (int s = 1; s <= unit_species_count; ++s) unit_makers.species[s] = species_makers[static_cast<size_t>(s - 1)];
}

void uninstall_animals() {
    install_animal_side(nullptr);
    install_animal_profile_side(nullptr);
    for (int s = 1; s <= unit_species_count; ++s) unit_makers.species[s] = nullptr;
}
