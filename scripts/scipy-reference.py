#!/usr/bin/python3
# Reference numbers for fitting, from SciPy: predator-prey data with known parameters and 5 %
# multiplicative noise, fitted on log scale with scipy.optimize.least_squares. Run once
# (after scripts/setup-reference) from the source root:
#   /usr/bin/python3 scripts/scipy-reference.py
# It writes tests/data/fit/predator_prey_data.txt (TAB separated: t, Prey, Pred) and
# tests/data/fit/predator_prey_scipy.txt (name, truth, estimate, standard error; then RSS).
import numpy as np
from scipy.integrate import solve_ivp
from scipy.optimize import least_squares

TRUTH = {"a": 0.6, "b": 0.025, "c": 0.8, "prey0": 40.0}
NAMES = ["a", "b", "c", "prey0"]
PRED0 = 9.0
TIMES = np.arange(1.0, 51.0)  # 50 points per series
SEED = 26


def simulate(p):
    a, b, c, prey0 = p

    def rhs(_t, y):
        prey, pred = y
        predation = b * prey * pred
        return [a * prey - predation, predation - c * pred]

    sol = solve_ivp(rhs, (0.0, TIMES[-1]), [prey0, PRED0], t_eval=TIMES, method="DOP853",
                    rtol=1e-10, atol=1e-10)
    return sol.y


def main():
    rng = np.random.default_rng(SEED)
    truth = np.array([TRUTH[n] for n in NAMES])
    clean = simulate(truth)
    observed = clean * (1.0 + 0.05 * rng.standard_normal(clean.shape))
    observed = np.round(observed, 6)

    def residuals(p):
        return (np.log(simulate(p)) - np.log(observed)).ravel()

    fit = least_squares(residuals, truth * 1.1, method="trf", x_scale="jac", bounds=(truth / 2, truth * 2), xtol=1e-10,
                        ftol=1e-10, gtol=1e-10, jac="3-point", max_nfev=100)
    n, p = fit.fun.size, truth.size
    rss = float(fit.fun @ fit.fun)
    _, s, vt = np.linalg.svd(fit.jac, full_matrices=False)
    cov = rss / (n - p) * (vt.T / s**2) @ vt
    se = np.sqrt(np.diag(cov))

    with open("tests/data/fit/predator_prey_data.txt", "w") as f:
        f.write("t\tPrey\tPred\n")
        for k, t in enumerate(TIMES):
            f.write(f"{t:g}\t{observed[0, k]:.6f}\t{observed[1, k]:.6f}\n")
    with open("tests/data/fit/predator_prey_scipy.txt", "w") as f:
        f.write("# name\ttruth\testimate\tstandard_error (scipy.optimize.least_squares, log scale)\n")
        for i, name in enumerate(NAMES):
            f.write(f"{name}\t{truth[i]:.17g}\t{fit.x[i]:.17g}\t{se[i]:.17g}\n")
        f.write(f"RSS\t{rss:.17g}\n")


if __name__ == "__main__":
    main()
