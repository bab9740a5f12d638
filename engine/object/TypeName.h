#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of T ("Vk::AdsManager" gives "AdsManager"); singletons name their
// objects after it.
template <class T>
std::string typeName()
{
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : typeid(T).name();
    std::free(raw);
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

} // namespace engine
