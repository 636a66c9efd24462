% Writes the reference table of the MATLAB dialect: generated expressions and the values GNU
% Octave (which agrees with MATLAB on all of them) gives. Run by hand, never by the tests:
%
%   octave-cli scripts/octave-reference.m > tests/data/expr/octave_reference.tsv
%
% Each line holds the expression as skizza reads it, the value ("%.17g", NaN, or "error" where
% MATLAB stops with an error) and, when it differs, the Octave text that computed it: iif and div
% are toolbox words, so they are computed through their MATLAB meaning. The names x = 3 and
% y = -0.5 are defined. Results MATLAB gives as Inf or as a complex number are left out: skizza
% stops there with a division by zero, an overflow or an invalid operation.
1;

function v = iifref(c, a, b)
  % only the branch taken is computed
  if c
    v = a();
  else
    v = b();
  end
end

function r = row(s, o)
  if nargin < 2
    o = s;
  end
  r = {s, o};
end

function pick = choose(list)
  pick = list{randi(numel(list))};
end

function s = num(v)
  if isnan(v)
    s = 'NAN';
  else
    s = sprintf('%.15g', v);
  end
end

function o = octave_text(s)
  o = strrep(s, 'NAN', 'NaN');
end

% A random chain of operands and binary operators written without brackets, each operand
% possibly opened by unary signs and "~". A base of "^" is positive and a divisor cannot be 0, so
% no step of the chain meets a complex number or a division by zero.
function s = chain(ops, operands, n)
  between = cell(1, n);
  for k = 2:n
    between{k} = choose(ops);
  end
  between{n + 1} = '';
  s = '';
  for k = 1:n
    if k > 1
      s = [s ' ' between{k} ' '];
    end
    candidates = operands;
    signs = {'-', '~', '+'};
    if strcmp(between{k + 1}, '^')
      candidates = {'1', '2', '3', '0.5', 'x'};
    end
    if strcmp(between{k}, '/')
      candidates = setdiff(candidates, {'0'});
      signs = {'-', '+'};
    end
    prefix = '';
    while rand() < 0.3
      prefix = [prefix choose(signs) ' '];
    end
    s = [s prefix choose(candidates)];
  end
end

% An iif row from its three parts, each a text or a {skizza, octave} pair.
function r = iifrow(c, a, b)
  parts = {c, a, b};
  for k = 1:3
    if ischar(parts{k})
      parts{k} = {parts{k}, octave_text(parts{k})};
    end
  end
  r = {['iif(' parts{1}{1} ', ' parts{2}{1} ', ' parts{3}{1} ')'], ...
       ['iifref(' parts{1}{2} ', @() ' parts{2}{2} ', @() ' parts{3}{2} ')']};
end

rand('state', 23);
randn('state', 23);
rows = {};
values = {'0', '0', '0', '1', '2', '-1', '0.5', '-0.3', '5', '1e-3', '3', '-2.5'};

% logical operators, element-wise and short-circuit
for op = {'&', '|', '&&', '||'}
  for k = 1:12
    rows{end + 1} = row([choose(values) ' ' op{1} ' ' choose(values)]);
  end
  rows{end + 1} = row(['NAN ' op{1} ' 1']);
  rows{end + 1} = row(['0 ' op{1} ' NAN']);
  rows{end + 1} = row(['1 ' op{1} ' NAN']);
end
rows{end + 1} = row('1|0&0');
rows{end + 1} = row('0&0|1');
rows{end + 1} = row('1||0&&0');
rows{end + 1} = row('0&&0||1');
rows{end + 1} = row('1|0&&0');
rows{end + 1} = row('0&1||1&0');
rows{end + 1} = row('1 > 0 & 2 < 1 | 3 == 3');
% the right operand of && and || is computed only when it decides
for s = {'0 && 1/0', '1 || 1/0', '0 && sqrt(-1) > 0', '1 || NAN', '0 && NAN', 'x > 5 && log(0) < 1', ...
         'x < 5 || 0/0'}
  rows{end + 1} = row(s{1});
end

% logical not and its binding
for v = unique(values)
  rows{end + 1} = row(['~' v{1}]);
  rows{end + 1} = row(['~(' v{1} ')']);
end
nots = {'~0+1', '~1+1', '~-3', '-~0+1', '~~2', '~2*3', '~0*3', '~0^2', '2^~0', '~1 == 0', ...
        '~(1 == 0)', '~x', '~x-3', '~(x-3)', '~-x', '~0 & 1', '~NAN', '-~-2', '~0/2', ...
        '1 - ~0', '~x^2', '~0 < 1', '~2 | 0'};
for k = 1:numel(nots)
  rows{end + 1} = row(nots{k});
end

% rem and mod: signs, fractions, zero divisors, exact multiples
pairs = {'-7.6, 3', '7.6, -3', '-1, 3', '5, -3', '5, 0', '-5, 0', '0, 3', '0.3, 0.1', ...
         '-0.3, 0.1', '1, -0.1', '10, 2.5', '-10, 2.5', 'x, 2', 'y, 0.2', 'NAN, 2', '2, NAN', ...
         '1e10, 3', '-1e-5, 1', '7, 7', '-7, 7'};
for k = 1:numel(pairs)
  rows{end + 1} = row(['rem(' pairs{k} ')']);
  rows{end + 1} = row(['mod(' pairs{k} ')']);
end
for k = 1:10
  a = round(randn() * 2000) / 100;
  b = round(randn() * 500) / 100;
  rows{end + 1} = row(['rem(' num(a) ', ' num(b) ')']);
  rows{end + 1} = row(['mod(' num(a) ', ' num(b) ')']);
end

% precedence: random chains of every operator on small operands
ops = {'+', '-', '*', '/', '^', '<', '<=', '>', '>=', '==', '~=', '&', '|', '&&', '||'};
operands = {'0', '1', '2', '3', '0.5', 'x', 'y'};
for k = 1:90
  rows{end + 1} = row(chain(ops, operands, 3 + randi(3)));
end
fixed = {'-2^2', '2^-1', '2^-3^2', '-x^2', '2*-x^2', '-x^-1*3', '1 - -x^2', '2^-2^-1', ...
         '1+2*3 > 6', '1 < 2 < 3', '3 > 2 > 1', '1 == 1 ~= 0', '-3^-2^-1'};
for k = 1:numel(fixed)
  rows{end + 1} = row(fixed{k});
end

% iif: any nonzero condition is true, only the branch taken is computed
conds = {'0.4', '-1', '0', '256', '0.6', '1e-300', 'x > 2', 'y', 'NAN', 'x - 3'};
for k = 1:numel(conds)
  rows{end + 1} = iifrow(conds{k}, '1', '2');
end
rows{end + 1} = iifrow('0 == 0', 'x', '1/0');
rows{end + 1} = iifrow('1', '2', 'sqrt(-1)');
rows{end + 1} = iifrow('0', 'log(0)', 'x');
rows{end + 1} = iifrow('x', iifrow('y', '4', '1/0'), '5');
rows{end + 1} = iifrow('x > 5', '1', iifrow('0', '0/0', 'x^2'));
rows{end + 1} = iifrow('y < 0', '-y', 'y');
rows{end + 1} = iifrow('y', '1', '2');
rows{end + 1} = iifrow('x - 3', '0/0', '7');
rows{end + 1} = iifrow('0 && 1/0 > 1', '1', '2');

% round: ties away from zero
for v = {'2.5', '-0.5', '0.5', '1.5', '-1.5', '-2.5', '3.5', '0.49999999999999994', '-0.4', ...
         '1e15+0.5', '2.4999', '-7.5', '123456.5', 'NAN', 'y'}
  rows{end + 1} = row(['round(' v{1} ')']);
end

% comparisons with NaN and without tolerance
for op = {'<', '<=', '>', '>=', '==', '~='}
  rows{end + 1} = row(['NAN ' op{1} ' 1']);
  rows{end + 1} = row(['1 ' op{1} ' NAN']);
  rows{end + 1} = row(['NAN ' op{1} ' NAN']);
end
for s = {'0 <= -1e-31', '1e-31 > 0', '0 == 1e-40', '1e-40 ~= 0', '0 >= 1e-31', '-1e-31 < 0', ...
         '1 <= 1 - 1e-40', '1 == 1 + 1e-16'}
  rows{end + 1} = row(s{1});
end
rows{end + 1} = row('NAN = NAN', 'NaN == NaN');
rows{end + 1} = row('1 = 1', '1 == 1');

% exponents: literal exponents are not rounded; NaN powers
for s = {'x^2e-1', 'x^1e1', 'x^25e-1', '2^5e-1', 'x^2', 'x^-2', '4^0.5', '0^0', '1^NAN', ...
         'NAN^0', 'NAN^1', '0^NAN', '(-2)^3', '(-8)^2', 'y^2', 'y^-3', '2^0.5^2', 'x.^2e-1', ...
         '1^1e20', '0.5^1074', '(-1)^1e15', '10^-320', 'x^-1e-1'}
  rows{end + 1} = row(s{1});
end

% max and min ignore a NaN operand
for s = {'max(3, NAN)', 'max(NAN, 3)', 'max(NAN, NAN)', 'min(3, NAN)', 'min(NAN, -3)', ...
         'min(NAN, NAN)', 'max(-1, -2)', 'min(y, x)', 'max(0, -0)', 'min(2, 2)'}
  rows{end + 1} = row(s{1});
end

% factorial: whole numbers that are not negative; MATLAB refuses any other
for s = {'0', '1', '5', '10', '20', '22', '100', '170', '2.5', '4.6', '-1', '-3', 'NAN', 'x', ...
         'y', '1e-9'}
  rows{end + 1} = row(['factorial(' s{1} ')']);
end

% div: integer division, the quotient truncated toward zero
for s = {'7.6, 2', '7, 2', '-7, 2', '7, -2', '-7.6, 2.5', '1, 3', '9, 3', '0.5, 0.25', ...
         'x, y', '1e10, 7', 'NAN, 2', '-0.5, 2'}
  parts = strsplit(s{1}, ', ');
  rows{end + 1} = row(['div(' s{1} ')'], octave_text(['fix((' parts{1} ')/(' parts{2} '))']));
end

% ordinary arithmetic and functions
funcs = {'sin', 'cos', 'exp', 'sqrt', 'abs', 'floor', 'ceil', 'fix', 'sign', 'log', 'tanh', ...
         'atan', 'log10', 'log2', 'cosh', 'asinh'};
for k = 1:40
  a = round(rand() * 900) / 100;
  b = round((rand() - 0.5) * 600) / 100;
  f = choose(funcs);
  g = choose({'+', '-', '*', '/'});
  rows{end + 1} = row([f '(' num(a) ') ' g ' ' num(b) ' ^ 2']);
end
for s = {'atan2(1, -1)', 'atan2(-0.5, x)', '10-4-3', '(1+2)*3', '2^3^2', 'pi*x/4', ...
         'sqrt(x^2 + y^2)', 'exp(-x)*y', 'abs(y) - x/7', '1/3 + 1/7'}
  rows{end + 1} = row(s{1});
end

x = 3;
y = -0.5;
kept = 0;
seen = {};
for k = 1:numel(rows)
  s = rows{k}{1};
  if any(strcmp(seen, s))
    continue;
  end
  seen{end + 1} = s;
  o = octave_text(rows{k}{2});
  try
    v = eval(o);
    if iscomplex(v) || isinf(v)
      continue;
    end
    % a NaN out of numbers is an invalid operation, except MATLAB's rem(x, 0)
    if isnan(v) && isempty(strfind(s, 'NAN')) && isempty(strfind(s, 'rem('))
      continue;
    end
    if isnan(v)
      value = 'NaN';
    else
      value = sprintf('%.17g', double(v));
    end
  catch
    value = 'error';
  end
  if strcmp(o, s)
    printf('%s\t%s\n', s, value);
  else
    printf('%s\t%s\t%s\n', s, value, o);
  end
  kept = kept + 1;
end
fprintf(stderr, '%d expressions\n', kept);
