#pragma once
// The article store of the open firm as the documents see it: the
// services of FakturArticles over the real article store. Installed once
// where the program wires its stores; the article list's redraw is added
// there, where the window exists.

#include "documents/FakturArticles.h"

namespace orv {

FakturArticles articleStoreServices();

} // namespace orv
