#include "settings/common_handler.h"

namespace fm {

CommonHandler& CommonHandler::Instance() {
  static CommonHandler instance;  // lives to the end of the process
  return instance;
}

void CommonHandler::invokeEndGame() {
  // A handler that ends the match again gets a list of its own.
  if (running_) {
    auto handlers = endGameHandle;
    for (auto& h : handlers)
      if (h) h();
    return;
  }
  running_ = true;
  runList_ = endGameHandle;
  for (auto& h : runList_)
    if (h) h();
  runList_.clear();
  running_ = false;
}

}  // namespace fm
