// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ActWhile.h"

#include <chrono>
#include <utility>

CActWhile::CActWhile(std::function<bool()> condition, std::function<void()> action)
    : Thread([this, condition = std::move(condition), action = std::move(action)] {
          while (!Stopping.load()) {
              if (condition()) {
                  action();
                  Count.fetch_add(1);
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
      }) {}

CActWhile::~CActWhile() {
    Stopping = true;
    Thread.join();
}
