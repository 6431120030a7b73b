#pragma once

#include <memory>
#include <mutex>

// A process-wide object created on first use; concurrent first calls yield one object. The class
// makes its constructor private and befriends CSingleton<itself>. Every caller holds the object while it
// keeps the pointer it got, so Uninstance only lets go of it: the last holder frees it, and a call
// running on another thread never finds it freed under it.
template <typename T> class CSingleton
{
public:
    static std::shared_ptr<T> Instance()
    {
        std::lock_guard lock(s_mutex);
        std::shared_ptr<T>& current = slot();
        if (!current)
            current = std::shared_ptr<T>(new T(), [](T* p) { delete p; });
        return current;
    }
    // The object when there is one; none is made.
    static std::shared_ptr<T> Existing()
    {
        std::lock_guard lock(s_mutex);
        return slot();
    }
    static void Uninstance()
    {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(s_mutex);
            old.swap(slot());
        }
    }

private:
    // Never destroyed at exit, as before: an object still current then is not torn down under threads
    // that outlive the static destructors.
    static std::shared_ptr<T>& slot()
    {
        static auto* current = new std::shared_ptr<T>();
        return *current;
    }

    static inline std::mutex s_mutex;
};
