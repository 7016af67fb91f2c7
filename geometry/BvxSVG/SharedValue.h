// A value held behind a pointer that its copies share until one of them changes, and no
// pointer at all while the value is its type's default. For the attribute records of an
// element: most elements of a document set none of their presentation attributes, those
// that do repeat the same few sets, and the record itself is many times the size of a
// pointer. Reads see the value (the shared default when there is none); changes go
// through edit(), which makes the value this holder's own first.
#pragma once

#include <memory>
#include <utility>

#include "BvxPrimitive/Hash.h"

namespace bvx::svg {

template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  SharedValue(T value) {
    if (!(value == defaultValue())) mShared = std::make_shared<T>(std::move(value));
  }
  // A value already shared by others (a parse hands the same record to many elements).
  explicit SharedValue(std::shared_ptr<const T> shared) {
    if (shared && !(*shared == defaultValue()))
      mShared = std::const_pointer_cast<T>(std::move(shared));
  }

  const T& get() const { return mShared ? *mShared : defaultValue(); }
  operator const T&() const { return get(); }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }
  bool isDefault() const { return mShared == nullptr; }

  // The value to change in place, this holder's alone.
  T& edit() {
    if (!mShared) {
      mShared = std::make_shared<T>();
    } else if (mShared.use_count() > 1) {
      mShared = std::make_shared<T>(*mShared);
    }
    return *mShared;
  }

  friend bool operator==(const SharedValue& a, const SharedValue& b) {
    return a.mShared == b.mShared || a.get() == b.get();
  }
  friend bool operator==(const SharedValue& a, const T& b) { return a.get() == b; }
  void hashInto(Hasher& hasher) const { get().hashInto(hasher); }

 private:
  static const T& defaultValue() {
    static const T value{};
    return value;
  }
  // Never changed while shared; null for the default value.
  std::shared_ptr<T> mShared;
};

}  // namespace bvx::svg
