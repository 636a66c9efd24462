% A fixed-step solver ('rk4', classic, or 'euler') as skizza runs it: each stretch between
% output times is cut into n = ceil(dt/h*(1-1e-12)) equal steps, so every output time is hit
% exactly. Returns the output times as a column and the states as rows.
function [T, Y] = skizza_fixed(method, f, t0, t1, nout, h, y0)
  T = zeros(nout + 1, 1);
  Y = zeros(nout + 1, numel(y0));
  y = y0(:);
  t = t0;
  T(1) = t;
  Y(1, :) = y';
  for k = 1:nout
    if k == nout
      b = t1;
    else
      b = t0 + (t1 - t0) * k / nout;
    end
    a = t;
    n = max(1, ceil((b - a) / h * (1 - 1e-12)));
    hh = (b - a) / n;
    for i = 1:n
      k1 = f(t, y);
      if strcmp(method, 'euler')
        y = y + hh * k1;
      else
        k2 = f(t + hh / 2, y + (hh / 2) * k1);
        k3 = f(t + hh / 2, y + (hh / 2) * k2);
        k4 = f(t + hh, y + hh * k3);
        y = y + (hh / 6) * (k1 + 2 * k2 + 2 * k3 + k4);
      end
      if i == n
        t = b;
      else
        t = a + i * hh;
      end
    end
    T(k + 1) = t;
    Y(k + 1, :) = y';
  end
end
