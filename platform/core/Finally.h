// Runs an action when the scope ends, also when an exception leaves it.
#pragma once

#include <utility>

namespace plat {

template <typename F>
class Finally {
 public:
  explicit Finally(F action) : fAction(std::move(action)) {}
  ~Finally() { fAction(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  F fAction;
};

}  // namespace plat
