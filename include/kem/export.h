#ifndef KEM_EXPORT_H
#define KEM_EXPORT_H
/* KEM_API marks what the kem library exports. Building the shared library on Windows it is
   dllexport (KEM_BUILDING_LIBRARY is defined then), and dllimport for the programs that use
   it; a program that links the static library defines KEM_STATIC (the package's
   kem::kem_static target does so) and gets neither. Elsewhere it gives the name default
   visibility: the library's other symbols are hidden. */
#if defined(_WIN32)
#if defined(KEM_STATIC)
#define KEM_API
#elif defined(KEM_BUILDING_LIBRARY)
#define KEM_API __declspec(dllexport)
#else
#define KEM_API __declspec(dllimport)
#endif
#else
#define KEM_API __attribute__((visibility("default")))
#endif

#endif /* KEM_EXPORT_H */
