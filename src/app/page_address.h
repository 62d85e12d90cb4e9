// The settings of the page's address (index.html?seed=1&count=1000), read
// in the page's own words: what a page is given is a link, not a command.
#pragma once

#include <QString>

#include "app/command_line.h"

namespace buffon {

// query: the address's query, with or without its leading '?'. Gives
// Action::Window with the settings, or Action::Error with the one sentence
// that says which part of the address is wrong and what it may be.
CommandLine ReadPageAddress(const QString& query);

}  // namespace buffon
