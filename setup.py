"""pip install . of the Python package kem: the module is built by the project's own
CMake build (KEM_BUILD_PYTHON, Release), so pip needs only Debian's setuptools, CMake,
Ninja, the compilers and pybind11 -- nothing from the network:

    python3 -m venv --system-site-packages env     # Debian's pandas stays visible
    env/bin/pip install --no-build-isolation .
"""

import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

TOP = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(kem VERSION ([0-9.]+)", (TOP / "CMakeLists.txt").read_text()).group(1)


class CMakeExtension(Extension):
    def __init__(self, name: str) -> None:
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Builds kem._kem with CMake and puts it, with the regional climate files, into
    the package being installed."""

    def build_extension(self, ext: Extension) -> None:
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.check_call([
            "cmake", "-S", str(TOP), "-B", str(build), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=Release", "-DKEM_BUILD_TESTS=OFF", "-DKEM_BUILD_PYTHON=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ])
        subprocess.check_call(["cmake", "--build", str(build), "--target", "kem_python"])
        built = next((build / "python" / "kem").glob("_kem*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)
        climate = target.parent / "data" / "climate"
        climate.mkdir(parents=True, exist_ok=True)
        for f in (TOP / "data" / "climate").iterdir():
            if f.name.startswith("INFIL."):
                shutil.copy2(f, climate / f.name)


setup(
    name="kem",
    version=VERSION,
    description="Health effects of sites whose soil holds radionuclides: the kem model from Python",
    packages=["kem"],
    package_dir={"kem": "python/kem"},
    package_data={"kem": ["__init__.pyi", "py.typed"]},
    ext_modules=[CMakeExtension("kem._kem")],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["pandas"],
    zip_safe=False,
)
