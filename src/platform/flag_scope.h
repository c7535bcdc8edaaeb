#pragma once

namespace qv {

// Sets a flag for the length of a scope, also when an exception (a database error) ends it early.
// The modules' loading flags are set this way.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

}  // namespace qv
