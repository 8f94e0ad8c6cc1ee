// TwSTML, the rich text a content can hold: the document of controls/stml.
#pragma once

#include "controls/stml/document.h"
