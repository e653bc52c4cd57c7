#include "outside/kzsort.h"

namespace firelog {

Chain KzSort::run() { return chain_to(machine_, "LOGHOME"); }

}  // namespace firelog
