#pragma once
// Output names and converter command lines of every cut piece.
