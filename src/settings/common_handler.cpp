#include "settings/common_handler.h"

namespace fm {

CommonHandler& CommonHandler::Instance() {
  static CommonHandler instance;  // lives to the end of the process
  return instance;
}

void CommonHandler::invokeEndGame() {
  auto handlers = endGameHandle;
  for (auto& h : handlers)
    if (h) h();
}

}  // namespace fm
