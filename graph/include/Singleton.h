#pragma once

// Keeps the one instance of its class argument: the derived class's
// constructor makes itself the instance, its destructor clears it.
template <typename T>
class Singleton
{
public:
    static T* instance() { return s_instance; }

protected:
    Singleton() { s_instance = static_cast<T*>(this); }
    ~Singleton()
    {
        if (s_instance == static_cast<T*>(this))
            s_instance = nullptr;
    }

private:
    static T* s_instance;
};

template <typename T>
T* Singleton<T>::s_instance = nullptr;
