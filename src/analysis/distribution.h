#pragma once
// The distributions an ensemble draws its parameters from, read from text such as
// "normal(0.6,0.05)", and drawn the same way on every computer and standard library.
#include <cstdint>
#include <random>
#include <string>

enum class TDistributionKind { Uniform, Normal, LogNormal };

// uniform(A,B): A <= x < B; normal(A,B): mean A, standard deviation B; lognormal(A,B): log x is
// normal with mean A and standard deviation B.
struct TDistribution {
  TDistributionKind Kind = TDistributionKind::Uniform;
  double A = 0;
  double B = 1;
};

struct TDistributionParse {
  bool OK = false;
  TDistribution Value;
  std::string Message; // why the text is no distribution; empty when OK
};

// Reads "uniform(a,b)", "normal(mean,sd)" or "lognormal(mu,sigma)" (blanks allowed, names in any
// case); arguments must be finite, sd and sigma above 0, a below b.
TDistributionParse ParseDistribution(const std::string& text);

// The text ParseDistribution reads back to the same distribution.
std::string DistributionText(const TDistribution& distribution);

// A value drawn from the distribution with the generator's next bits. The standard library's
// distributions give different numbers on different libraries, so these are computed here.
double Draw(const TDistribution& distribution, std::mt19937_64& bits);

// A uniform number in [0, 1) from 53 of the generator's bits.
double DrawUniform01(std::mt19937_64& bits);
