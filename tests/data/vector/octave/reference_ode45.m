% The reference for skizza's ode45: Octave's ode45 with tolerances of 1e-10, at the output times.
function [T, Y] = reference_ode45(f, t0, t1, nout, y0)
  times = t0 + (t1 - t0) * (0:nout)' / nout;
  times(end) = t1;
  opts = odeset('RelTol', 1e-10, 'AbsTol', 1e-10, 'InitialStep', 1e-4);
  [T, Y] = ode45(f, times, y0(:), opts);
end
