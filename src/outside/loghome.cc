#include "outside/loghome.h"

namespace firelog {

Chain LogHome::run() {
  machine_.console().read_key();
  return sign_off();
}

}  // namespace firelog
