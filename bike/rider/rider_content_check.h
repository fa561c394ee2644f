#pragma once

#include <string>
#include <vector>

class ItemDataAllSO;

// Checks the rider content the game's code relies on, in the running engine's content folder
// (templates/bikes and templates/rider, and the items of the catalogue): the rider of every template with a
// DriverAnimations (at least 11 body parts with colliders, the hip constraints with
// their aim targets, the riding controller's lean triggers), every menu character (two idle clips, at
// least one clip per mood, the moods' states and triggers), every dressed model (one attachment node per
// bone slot on the bone of its listed name, body renderers whose meshes fit the skeleton), and the
// catalogue's item templates (id and slot, pieces on known bones, body meshes and material for torso and
// legs, both heads for a head). One text per problem found.
std::vector<std::string> CheckRiderContent(const ItemDataAllSO& catalogue);
