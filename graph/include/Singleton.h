#pragma once

// Keeps the one instance of its class argument: the derived class's
// constructor makes itself the instance, its destructor clears it. The base
// part is what is stored: while the base constructor runs, the derived
// object does not exist yet, so it is reached only later, by instance().
template <typename T>
class Singleton
{
public:
    static T* instance() { return static_cast<T*>(s_instance); }

protected:
    Singleton() { s_instance = this; }
    ~Singleton()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static Singleton* s_instance;
};

template <typename T>
Singleton<T>* Singleton<T>::s_instance = nullptr;
