#pragma once

#include <mutex>

// A process-wide object created on first use; concurrent first calls yield one object. The class
// makes its constructor private and befriends CSingleton<itself>.
template <typename T> class CSingleton
{
public:
    static T* Instance()
    {
        std::lock_guard lock(s_mutex);
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }
    static void Uninstance()
    {
        T* old = nullptr;
        {
            std::lock_guard lock(s_mutex);
            old = s_instance;
            s_instance = nullptr;
        }
        delete old;
    }

private:
    static inline std::mutex s_mutex;
    static inline T* s_instance = nullptr;
};
