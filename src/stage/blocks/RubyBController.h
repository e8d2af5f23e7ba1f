#pragma once
// Ruby block: offered on the first try of a stage only (the builder turns it plain later). It
// breaks like a plain block; its look is its own. Breaking it grants nothing by itself.

#include "stage/blocks/BlockController.h"

class RubyBController : public BlockController {};
