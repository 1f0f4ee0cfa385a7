#pragma once
// The research-complete popup: the question box in its custom-drawn form, a framed certificate with the
// topic's picture, a title and a sentence naming it, and an OK button. The box keeps the manager's unit id
// and the slot's number, never a pointer into the manager's slots, and checks both at every draw: a box
// whose research no longer stands closes itself. OK (or Enter) takes the notice off the firm's queue and,
// for a product, puts it on sale in every shop of the zoo that lists it; Esc leaves the box open.
#include <cstdint>
#include <string>

class Item;
struct ResearchBox;

// Opens the box over the park in the rectangle the zoo sized, with the drawing for its kind of notice
// (0 the plain one, else the one of a topic that also gave the player an animal), and plays its sound.
void open_research_popup(const ResearchBox& box);
// The two drawings: 0 (the box closed) when the research no longer stands, else 1.
int32_t draw_research_popup();
int32_t draw_research_popup_with_animal();
// The box's answer: 0 for nothing, inside the box and Esc (the box stays), else 1 once the notice is taken.
int32_t research_popup_answer(uint8_t answer);
// The first shop of the zoo (in item-list order) that lists the goods type, null when none does; with
// put_on_sale every listing shop's entries of it go on sale.
Item* shops_listing_goods(uint16_t zoo_index, int16_t goods_type, bool put_on_sale);
// The body text of the box's research: the topic's sentence, and for a product the first shop selling it.
std::string research_popup_body(uint16_t manager, uint16_t slot, bool with_animal);
