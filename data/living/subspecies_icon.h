#pragma once
// The name of an animal's badge and toy icon: the subspecies' code name, with "F" for an animal that is not
// male (gender letter other than 'M') of one of the species whose females are drawn apart, where the name
// still fits the eight characters of a sprite name.
#include <string>

struct SubspeciesInfo;

std::string subspecies_icon_name(const SubspeciesInfo& subspecies, char gender);
