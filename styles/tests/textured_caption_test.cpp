// Tests of the textured style's caption panel and caption buttons.
#include "styles/textured/textured_caption.h"

#include <gtest/gtest.h>
