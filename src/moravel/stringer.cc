#include "moravel/stringer.h"

#include <utility>

namespace moravel::table {

void Stringers::Add(std::type_index type, StringerFunc fn) {
  registered_[type] = std::make_shared<const StringerFunc>(std::move(fn));
  // Remembered lookups, a "none" among them, may no longer hold.
  cache_.Purge();
}

const StringerFunc* Stringers::Find(std::type_index type) const {
  if (registered_.empty()) return nullptr;
  if (auto [fn, found] = cache_.Get(type); found) return fn.get();
  std::shared_ptr<const StringerFunc> fn;
  if (auto it = registered_.find(type); it != registered_.end()) fn = it->second;
  cache_.Add(type, fn);
  // The registry keeps the converter alive after the cache lets it go.
  return fn.get();
}

}  // namespace moravel::table
