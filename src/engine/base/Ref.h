#pragma once
// Intrusive reference counting for everything that lives in the scene graph.
// A new object starts with a count of 1; `create()` functions hand that count
// to the AutoreleasePool, so an object nobody retains is deleted at the end
// of the frame.

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++referenceCount_; }
    /// Deletes the object when the count reaches 0.
    void release();
    /// Hands one reference to the AutoreleasePool (released at the next drain).
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

}  // namespace engine
