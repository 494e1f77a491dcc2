// placeholder so the library has a source until the subcommands land
namespace kem::app {}
